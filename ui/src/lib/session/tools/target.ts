import type { Activity } from "@/lib/session/types";
import { commandText, firstText, type Payload } from "../tool-payload";

const MAX_ARGUMENTS_TEXT = 400;

function argumentsText(payload: Payload): string | undefined {
  if (Object.keys(payload).length === 0) return undefined;
  const texts = Object.values(payload).filter((value) => typeof value === "string");
  const text = texts.length === 1 ? texts[0]! : JSON.stringify(payload);
  return text.length > MAX_ARGUMENTS_TEXT ? `${text.slice(0, MAX_ARGUMENTS_TEXT)}…` : text;
}

/** What a call acts on, in a form fit to show. The tool's name when nothing better is known. */
export function activityTarget(
  activity: Pick<Activity, "name" | "payload" | "path" | "inputPreview">,
): string {
  const { name, payload = {} } = activity;
  const action = name === "browser_act" && firstText(payload, "action");
  if (action)
    return [action, firstText(payload, "ref", "text", "key", "direction")].filter(Boolean).join(" ");
  return (
    commandText(payload) ||
    firstText(payload, "path", "file_path", "pattern", "query", "url", "goal") ||
    activity.path ||
    activity.inputPreview ||
    argumentsText(payload) ||
    name
  );
}
