// Replies that avoid the work, and what the model is told in return.

const NEGATION =
  "can['’]?t|cannot|can not|unable to|not able to|don['’]?t have|do not have|no ability|no capability|no way|" +
  "isn['’]?t (?:able|possible)|not possible|not supported|not available";
const REFUSALS = [
  new RegExp(
    String.raw`\b(?:${NEGATION})\b[^.\n]{0,100}\b(?:pdf|doc|word|file|attach|download|generate|creat|export)`,
    "i",
  ),
  /(?:পারি|পারছি|পারব|সম্ভব)\s*না|সক্ষম\s*নই|সুবিধা\s*নেই/,
];

const ANNOUNCEMENT =
  "I['’]?ll|I will|I am|I['’]?m|let me|creating|preparing|generating|writing|drafting|putting together|working on";
const STALLS = [
  new RegExp(String.raw`\b(?:${ANNOUNCEMENT})\b[^.\n]{0,80}\b(?:doc|pdf|report|file|guide)`, "i"),
  /(?:তৈরি|বানা|প্রস্তুত|লিখ)[^।\n]{0,30}(?:করছি|করে দিচ্ছি|চ্ছি|করব)/,
  /(?:করছি|দিচ্ছি|বানাচ্ছি)[।.]?\s*$/,
];

export const readsAsRefusal = (text: string) => text.length < 900 && REFUSALS.some((form) => form.test(text));

export const readsAsStall = (text: string) =>
  text.length < 500 && !/[?？]$/.test(text) && STALLS.some((form) => form.test(text));

export const talksAboutTool = (text: string) =>
  text.length < 1200 && /\b(?:run_code|generate_document|tool_call)\b/.test(text);

export const NUDGES = {
  canvas:
    "\n\n[This asks for a document: call generate_document, then write it complete. Use format canvas unless they asked for a file or named a file type. You have this tool.]",
  code: "\n\n[This asks for a document. If they asked for a file or named a type (Word, PDF, Excel, PowerPoint), make it with run_code (a Word file with the zuvo_doc helper; reportlab, openpyxl or python-pptx for the rest). Otherwise call generate_document with format canvas. You have both tools.]",
  refusal:
    "\n\n[You DO have the generate_document tool in this chat. Do not say you cannot create files. Begin your reply with the generate_document tool_call, then the complete document as Markdown.]",
  goAheadWithCode:
    "Go ahead. Call the tool now: the tool_call block, then the python code block (or the document).",
  goAhead: "Go ahead. Write the generate_document tool_call now, then the complete document.",
  unreadable:
    "Your last reply could not be read. If you meant to call a tool, send it again as one ```tool_call block holding valid JSON, with quotes and line breaks inside strings escaped. Otherwise answer in words.",
};
