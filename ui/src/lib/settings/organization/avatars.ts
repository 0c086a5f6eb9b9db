import { ORG } from "./service";

export const AVATARS = `${ORG}/avatars`;
export const BLANK_AVATAR = {
  slug: "",
  name: "",
  category: "",
  description: "",
  icon: "🤖",
  color: "#14b8a6",
  imageUrl: "",
  imageKey: "",
  instructions: "",
  isActive: true,
};

export type AvatarForm = typeof BLANK_AVATAR;
export type AvatarField = keyof AvatarForm;
export interface OrgAvatar extends AvatarForm {
  id: string;
  currentVersion: number;
}
export type SourceStats = Record<
  "messageCount" | "conversationCount" | "participantCount" | "fileCount",
  number
>;

const OPTIONAL: AvatarField[] = ["category", "description", "imageUrl", "imageKey"];

export const isColor = (text: string) => /^#[0-9a-f]{6}$/i.test(text.trim());
export const formOf = (avatar?: OrgAvatar) =>
  Object.fromEntries(
    Object.entries(BLANK_AVATAR).map(([field, blank]) => [field, avatar?.[field as AvatarField] ?? blank]),
  ) as AvatarForm;

/** The trimmed fields to send. Throws the first thing that is wrong with them. */
export function avatarPayload(form: AvatarForm, fields: AvatarField[], isNew: boolean) {
  const checks: [AvatarField, unknown, string][] = [
    ["slug", form.slug.trim(), "Slug is required."],
    ["name", form.name.trim(), "Name is required."],
    ["color", isColor(form.color), "Color must be a hex value like #14B8A6."],
    ["instructions", form.instructions.trim(), "Instructions are required."],
  ];
  const failed = checks.find(([field, passes]) => fields.includes(field) && !passes);
  if (failed) throw new Error(failed[2]);
  return Object.fromEntries(
    fields.map((field) => {
      const value = field === "isActive" ? form.isActive : form[field].trim();
      if (value !== "" || !OPTIONAL.includes(field)) return [field, value];
      if (isNew) return [field, undefined];
      return [field, field.startsWith("image") ? null : ""];
    }),
  );
}

export const statFigures = (stats: SourceStats) => [
  { label: "Messages", value: stats.messageCount },
  { label: "Conversations", value: stats.conversationCount },
  { label: "Members", value: stats.participantCount },
  { label: "Files", value: stats.fileCount },
];
