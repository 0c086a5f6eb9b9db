import { Tabs as Primitive } from "radix-ui";
import type { ReactNode } from "react";
import { classNames } from "./class-names";
import { Icon } from "./Icon";
import type { Segment } from "./SegmentedControl";
import "./SegmentedControl.css";
import "./Tabs.css";

interface TabsProps<Value extends string> {
  label: string;
  value: Value;
  tabs: readonly (Segment<Value> & { count?: number })[];
  onChange(value: NoInfer<Value>): void;
  variant?: "underline" | "segmented";
  className?: string;
  /** The chosen tab's view, unless it is drawn somewhere else. */
  children?: ReactNode;
}

export function Tabs<Value extends string>({
  label,
  value,
  tabs,
  onChange,
  variant = "underline",
  className,
  children,
}: TabsProps<Value>) {
  return (
    <Primitive.Root
      className={classNames("ui-tabs", className)}
      value={value}
      onValueChange={(next) => onChange(next as Value)}
    >
      <Primitive.List className={variant === "segmented" ? "ui-segments" : "ui-tab-list"} aria-label={label}>
        {tabs.map((tab) => (
          <Primitive.Trigger key={tab.value} value={tab.value} disabled={tab.disabled}>
            {tab.icon && <Icon name={tab.icon} />}
            {tab.label}
            {tab.count !== undefined && <span className="ui-tab-count">{tab.count}</span>}
          </Primitive.Trigger>
        ))}
      </Primitive.List>
      {children && (
        <Primitive.Content className="ui-tab-panel" value={value} tabIndex={-1}>
          {children}
        </Primitive.Content>
      )}
    </Primitive.Root>
  );
}
