import { useState } from "react";
import { openExternalUrl } from "@/lib/platform/ipc";
import { cardTags } from "@/lib/models/local-models/browsing";
import type { RemoteLibraryModel, TagSize } from "@/lib/models/local-models/catalogue";
import { isUnderWay } from "@/lib/models/local-models/downloads";
import { useModelTagSizes } from "@/lib/models/local-models/tag-sizes";
import { statusLabel } from "@/lib/models/local-models/wording";
import { counted } from "@/lib/base/wording";
import { Badge, Button, Dialog, type IconName, IconButton } from "@/views/ui";
import { useMachine, useModelStanding } from "./machine";
import { CapabilityChips, FitChip, ModelPlatformNotes } from "./ModelChips";

export const OLLAMA_SITE = "ollama.com";

function TagButton({ slug, tag, sizes }: { slug: string; tag: string; sizes: TagSize[] | undefined }) {
  const { ready } = useMachine();
  const reference = `${slug}:${tag}`;
  const { installed, download, act } = useModelStanding()(reference);
  const size = sizes?.find((known) => known.tag === tag);

  function look(): { icon: IconName; title: string } {
    if (installed) return { icon: "check", title: `${reference} — installed, click to use` };
    if (download)
      return {
        icon: isUnderWay(download) ? "pause" : "play",
        title: `${reference} — ${statusLabel(download)}`,
      };
    return { icon: "download", title: `Download ${tag}${size ? ` (${size.sizeLabel})` : ""}` };
  }
  return (
    <Button {...look()} disabled={!ready && !installed} onClick={act}>
      {tag}
      <span className="st-muted">{sizes ? size?.sizeLabel : "…"}</span>
      {size && <FitChip compact bytes={size.sizeBytes} />}
    </Button>
  );
}

export function LiveCard({ model }: { model: RemoteLibraryModel }) {
  const { slug, name, pulls, zuvoPulls, tagCount } = model;
  const sizes = useModelTagSizes(slug);
  const standingOf = useModelStanding();
  const [choosing, setChoosing] = useState(false);
  const standing = (tag: string) => standingOf(`${slug}:${tag}`);
  const { all, shown } = cardTags([...model.sizes, ...(sizes ?? []).map(({ tag }) => tag)], (tag) =>
    Boolean(standing(tag).installed ?? standing(tag).download),
  );
  const isCommunity = slug.includes("/");
  const figures = [
    pulls && `${pulls} Ollama pulls`,
    zuvoPulls && `${zuvoPulls.toLocaleString("en-US")} Zuvo pulls`,
    tagCount && counted(tagCount, "tag"),
  ];
  const buttons = (tags: string[]) => (
    <div className="st-chips">
      {tags.map((tag) => (
        <TagButton key={tag} slug={slug} tag={tag} sizes={sizes} />
      ))}
    </div>
  );

  return (
    <article className="st-tile st-stack" aria-label={name}>
      <div className="st-line">
        <div className="st-grow">
          <div className="st-chips st-row-label">
            {name}
            {isCommunity && <Badge>Community</Badge>}
            {shown.some((tag) => standing(tag).installed) && <Badge tone="success">Installed</Badge>}
          </div>
          <div className="st-muted">{figures.filter(Boolean).join(" · ")}</div>
        </div>
        <IconButton
          icon="external"
          label={`View ${name} on ${OLLAMA_SITE}`}
          onClick={() => openExternalUrl(`https://${OLLAMA_SITE}/${isCommunity ? "" : "library/"}${slug}`)}
        />
      </div>
      <p className="st-muted st-clamp">{model.description}</p>
      <div className="st-chips">
        <CapabilityChips capabilities={model.capabilities} />
      </div>
      <ModelPlatformNotes capabilities={model.capabilities} />
      {buttons(shown)}
      {all.length > shown.length && (
        <button className="st-link st-muted" onClick={() => setChoosing(true)}>
          Show {counted(all.length - shown.length, "more tag")}
        </button>
      )}
      {choosing && (
        <Dialog title={`Choose a tag — ${name}`} size="lg" onClose={() => setChoosing(false)}>
          {buttons(all)}
        </Dialog>
      )}
    </article>
  );
}
