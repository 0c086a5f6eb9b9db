import { Select } from "@/views/ui";

const ROLES = [
  { value: "admin", label: "Admin" },
  { value: "member", label: "Member" },
];

export function RoleSelect(props: { value: string; disabled?: boolean; onChange(role: string): void }) {
  return <Select label="Role" options={ROLES} {...props} />;
}
