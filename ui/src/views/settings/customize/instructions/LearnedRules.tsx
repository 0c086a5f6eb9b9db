import { ipcClient, type RuleItem } from "@/lib/platform/ipc";
import {
  LEARNED_RULES_PATH,
  readRuleLines,
  removeRuleLine,
  type RuleLine,
} from "@/lib/settings/rules/learned-rules";
import { addToast } from "@/lib/base/toasts";
import { Badge, IconButton } from "@/views/ui";
import { attempt, confirmDanger, Row, Section, useAsync } from "../../parts";
import { useProjectRoot } from "../use-extensions";

export function LearnedRules({ rules, onChanged }: { rules: RuleItem[]; onChanged(): void }) {
  const root = useProjectRoot();
  const file = rules.find(({ scope, path }) => scope === "project" && path.endsWith(LEARNED_RULES_PATH));
  const text = useAsync(
    async () => (file ? ipcClient.files.read(file.path, root, false) : ""),
    file?.bytes,
    "Could not read the learned rules.",
  );
  const lines = readRuleLines(text.data ?? "");

  async function remove(line: RuleLine): Promise<void> {
    if (!file || !(await confirmDanger("Delete this learned rule?", line.text, "Delete"))) return;
    const remaining = await removeRuleLine(file.path, root, false, line);
    text.set(() => remaining);
    addToast({ type: "success", title: "Deleted", description: "Learned rule" });
    onChanged();
  }

  return (
    <Section title="Learned rules" action={<Badge className="st-mono">{LEARNED_RULES_PATH}</Badge>}>
      {(text.error || lines.length === 0) && (
        <p className="st-muted st-padded">
          {text.error ??
            "No learned rules yet. When Zuvo suggests a rule and you save it, it is listed here."}
        </p>
      )}
      {lines.map((line) => (
        <Row key={line.index} label={line.text} summary={line.added}>
          <IconButton
            icon="trash"
            danger
            label={`Delete learned rule: ${line.text}`}
            onClick={() => attempt("Could not delete", () => remove(line))}
          />
        </Row>
      ))}
    </Section>
  );
}
