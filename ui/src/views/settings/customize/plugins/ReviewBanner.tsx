import type { OrgPluginView } from "@/lib/platform/ipc";
import { counted } from "@/lib/base/wording";
import { Button, Notice } from "@/views/ui";

export type OnReview = (tab: "hooks" | "mcp") => void;

export function ReviewBanner({
  plugins,
  origin,
  onReview,
}: {
  plugins: OrgPluginView[];
  origin: string;
  onReview: OnReview;
}) {
  const total = (field: "reviewHooks" | "reviewMcp") =>
    plugins.reduce((sum, plugin) => sum + plugin[field], 0);
  const [hooks, servers] = [total("reviewHooks"), total("reviewMcp")];
  if (hooks + servers === 0) return null;
  const counts = [hooks && counted(hooks, "hook"), servers && counted(servers, "MCP server")]
    .filter(Boolean)
    .join(" and ");
  return (
    <Notice
      tone="warning"
      title="Waiting for your review"
      action={
        <div className="st-line">
          {hooks > 0 && (
            <Button size="sm" onClick={() => onReview("hooks")}>
              Review hooks
            </Button>
          )}
          {servers > 0 && (
            <Button size="sm" onClick={() => onReview("mcp")}>
              Review MCP servers
            </Button>
          )}
        </div>
      }
    >
      {`${counts} from ${origin} ${hooks + servers === 1 ? "is" : "are"} off until you decide.`}
    </Notice>
  );
}
