import { addableCount, type BrowsePlugin } from "@/lib/settings/customize/plugins";
import { Badge, Button } from "@/views/ui";
import { Mark } from "../../parts";
import { OrgBadges } from "./OrgBadges";

interface PluginCardProps {
  plugin: BrowsePlugin;
  installed: boolean;
  busy: boolean;
  onOpen(): void;
  onAdd(): void;
}

export function PluginCard({ plugin, installed, busy, onOpen, onAdd }: PluginCardProps) {
  const { skills, rules, extras } = plugin;
  const tags = [
    `${skills.length} skills`,
    `${rules.length} rules`,
    `${extras.commands.length} commands`,
    `${extras.mcps.length} MCP`,
    `${extras.hooks.length} hooks`,
    `${extras.subagents.length} not supported yet`,
  ].filter((tag) => !tag.startsWith("0 "));

  // The card opens the detail, so every click on it that is not "Add" simply bubbles up.
  function action() {
    if (installed)
      return (
        <Button size="sm" icon="check">
          Added
        </Button>
      );
    if (addableCount(plugin) === 0)
      return (
        <Button size="sm" title="Nothing in it can be added yet">
          View
        </Button>
      );
    return (
      <Button
        size="sm"
        variant="primary"
        busy={busy}
        onClick={(event) => {
          event.stopPropagation();
          onAdd();
        }}
      >
        {busy ? "Adding…" : "Add"}
      </Button>
    );
  }

  return (
    <article className="st-tile st-stack" onClick={onOpen}>
      <div className="st-line">
        <Mark image={plugin.iconUrl} name={plugin.name} />
        <div className="st-grow">
          <div className="st-chips">
            <button className="st-link st-row-label">{plugin.name}</button>
            <OrgBadges org={plugin.org} />
          </div>
          <div className="st-muted">{plugin.marketplaceName}</div>
        </div>
        {action()}
      </div>
      <p className="st-muted st-clamp">
        {plugin.description || `${skills.length} skills, ${rules.length} rules`}
      </p>
      <div className="st-chips">
        {tags.map((tag) => (
          <Badge key={tag}>{tag}</Badge>
        ))}
      </div>
    </article>
  );
}
