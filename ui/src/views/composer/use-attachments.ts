import { useState } from "react";
import {
  isVideoFile,
  pendingAttachment,
  readAttachment,
  screenFiles,
} from "@/lib/composer/attachments/intake";
import {
  acceptsKind,
  type Attachment,
  type AttachmentPolicy,
  INSPECTION_OFF,
  isPictureKind,
  kindOf,
} from "@/lib/composer/attachments/kinds";

/** The files of the message being written, and the latest problem with them. */
export function useAttachments(policy: AttachmentPolicy | undefined) {
  const [files, setFiles] = useState<Attachment[]>([]);
  const [problem, setProblem] = useState("");

  const unwelcome = policy ? files.filter((file) => !acceptsKind(policy, kindOf(file))) : [];
  if (unwelcome.length > 0) {
    const needsInspection = policy?.inspectionOff && unwelcome.some((file) => isPictureKind(kindOf(file)));
    setFiles(files.filter((file) => !unwelcome.includes(file)));
    setProblem(
      needsInspection ? INSPECTION_OFF : "Some attached files were removed: this model does not accept them.",
    );
  }

  const remove = (id: string) => setFiles((list) => list.filter((file) => file.id !== id));
  const update = (id: string, change: Partial<Attachment>) =>
    setFiles((list) => list.map((file) => (file.id === id ? { ...file, ...change } : file)));

  async function read(file: File) {
    const pending = pendingAttachment(file);
    setFiles((list) => [...list, pending]);
    try {
      update(pending.id, { ...(await readAttachment(file)), status: "ready" });
    } catch (error) {
      if (isVideoFile(file)) remove(pending.id);
      else update(pending.id, { status: "error" });
      setProblem((error as Error).message);
    }
  }

  async function add(given: File[]) {
    if (!policy) return;
    const screened = screenFiles(given, (await policy.refreshed?.()) ?? policy);
    setProblem(screened.problem);
    screened.accepted.forEach(read);
  }

  function replace(next: Attachment[]) {
    setFiles(next);
    setProblem("");
  }

  return {
    files,
    problem,
    setProblem,
    add,
    remove,
    replace,
    isReading: files.some((file) => file.status === "parsing"),
  };
}
