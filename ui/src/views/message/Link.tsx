import type { ReactNode } from "react";
import { isOpenableUrl } from "@/lib/platform/ipc";
import { openLink } from "@/lib/platform/links";

/** A service that answers a site's icon; "{host}" stands for the site. */
const ICON_SERVICE: string =
  import.meta.env.VITE_FAVICON_URL ?? "https://www.google.com/s2/favicons?domain={host}&sz=32";

export function Link({ href = "", children }: { href?: string; children?: ReactNode }) {
  if (!isOpenableUrl(href)) return <span>{children}</span>;
  const host = new URL(href).hostname;
  return (
    <a
      className="markdown-link"
      href={href}
      title={href}
      onClick={(event) => {
        event.preventDefault();
        void openLink(href);
      }}
    >
      {host && (
        <img
          src={ICON_SERVICE.replace("{host}", encodeURIComponent(host))}
          alt=""
          loading="lazy"
          referrerPolicy="no-referrer"
          onError={(event) => (event.currentTarget.hidden = true)}
        />
      )}
      {children}
    </a>
  );
}
