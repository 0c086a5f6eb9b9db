// What runs have learned in a conversation: progress notes and suggested rules.
import { addNote, editNote, removeNote } from "./notes";
import { selectProgressNotes, selectRuleProposals } from "./selectors";
import { getState, setEntry } from "./state";
import type { ProgressNote, RuleProposal } from "./types";

const notesOf = (conversationId: string) => selectProgressNotes(getState(), conversationId);

export function addProgressNote(conversationId: string, note: ProgressNote): void {
  setEntry("notes", conversationId, addNote(notesOf(conversationId), note));
}

export function updateProgressNote(conversationId: string, id: string, text: string): void {
  setEntry("notes", conversationId, editNote(notesOf(conversationId), id, text));
}

export function deleteProgressNote(conversationId: string, id: string): void {
  setEntry("notes", conversationId, removeNote(notesOf(conversationId), id));
}

export function addRuleProposal(proposal: RuleProposal): void {
  const proposals = selectRuleProposals(getState(), proposal.conversationId);
  if (!proposals.some((other) => other.id === proposal.id))
    setEntry("ruleProposals", proposal.conversationId, [...proposals, proposal]);
}

export function updateRuleProposal(
  conversationId: string,
  id: string,
  change: Partial<Pick<RuleProposal, "status" | "text" | "error">>,
): void {
  const proposals = selectRuleProposals(getState(), conversationId);
  setEntry(
    "ruleProposals",
    conversationId,
    proposals.map((other) => (other.id === id ? { ...other, ...change } : other)),
  );
}
