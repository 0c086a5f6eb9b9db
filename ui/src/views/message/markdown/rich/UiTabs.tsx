import { type ReactNode, useState } from "react";
import { Tabs } from "@/views/ui";

export function UiTabs({ tabs }: { tabs: { label: string; content: ReactNode }[] }) {
  const [open, setOpen] = useState("0");
  return (
    <Tabs
      label="Sections"
      value={open}
      onChange={setOpen}
      tabs={tabs.map(({ label }, index) => ({ value: String(index), label }))}
    >
      <div className="rich-stack rich-tab">{tabs[Number(open)]?.content}</div>
    </Tabs>
  );
}
