import { currentProject } from "@/lib/platform/project/store";
import { navigation } from "@/lib/platform/navigation";
import { codeConversations, NEW_CONVERSATION_TITLE } from "@/lib/session/conversations";
import { selectCodeConversation } from "@/lib/shell/projects";
import { closeHeldTerminal, type HeldTerminal, showTab, tabLabel } from "@/lib/workspace/terminal/docks";
import { Button } from "@/views/ui";
import "./terminal.css";

interface HeldTerminalsProps {
  conversationId: string;
  held: HeldTerminal[];
}

/** The terminals that keep a new one from opening, with what ends them or shows where they are. */
export function HeldTerminals({ conversationId, held }: HeldTerminalsProps) {
  const project = currentProject();
  return (
    <ul className="held-terminals" aria-label="Running terminals">
      {held.map((terminal) => {
        const owner = terminal.conversationId;
        const entry = project && owner ? codeConversations.find(project.path, owner) : undefined;
        const place = owner ? (entry?.title ?? NEW_CONVERSATION_TITLE) : "No conversation";
        const label = `${place} · ${tabLabel(terminal.position)}`;
        return (
          <li key={terminal.terminalId}>
            <span className="truncate" title={label}>
              {label}
            </span>
            {entry && owner !== conversationId && (
              <Button
                size="sm"
                variant="ghost"
                aria-label={`Show ${label}`}
                onClick={() => {
                  showTab(entry.id, terminal.terminalId);
                  navigation.setDockOpen("terminal", true, entry.id);
                  void selectCodeConversation(entry);
                }}
              >
                Show
              </Button>
            )}
            <Button
              size="sm"
              aria-label={`Close ${label}`}
              onClick={() => void closeHeldTerminal(conversationId, terminal)}
            >
              Close
            </Button>
          </li>
        );
      })}
    </ul>
  );
}
