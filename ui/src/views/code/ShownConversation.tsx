import { useNavigation } from "@/lib/platform/navigation";
import { ConversationView } from "./ConversationView";

// The terminal emulator is heavy, and loads when the first command is run.
const runCommand = async (command: string) =>
  (await import("@/lib/workspace/terminal/docks")).runInTerminal(command);

const focusChange = (path: string) => useNavigation.setState({ focusedChange: { path } });

export function ShownConversation() {
  const id = useNavigation((state) => state.codeConversationId);
  return (
    <ConversationView key={id} conversationId={id} onRunCommand={runCommand} onFileFocus={focusChange} />
  );
}
