import { useState } from "react";
import { Button, Dialog } from "@/views/ui";
import { NewTicketForm } from "./NewTicketForm";
import { TicketList } from "./TicketList";
import { TicketThread } from "./TicketThread";
import "./SupportDialog.css";

type View = { name: "list" | "new" } | { name: "thread"; id: string };

export function SupportDialog({ onClose }: { onClose(): void }) {
  const [view, setView] = useState<View>({ name: "list" });
  const openThread = (id: string) => setView({ name: "thread", id });
  const onList = view.name === "list";
  return (
    <Dialog
      title="Support"
      size="lg"
      className="support"
      onClose={onClose}
      leading={
        !onList && (
          <Button variant="ghost" size="sm" onClick={() => setView({ name: "list" })}>
            ← All tickets
          </Button>
        )
      }
      actions={
        onList && (
          <Button variant="primary" size="sm" icon="plus" onClick={() => setView({ name: "new" })}>
            New ticket
          </Button>
        )
      }
    >
      {onList && <TicketList onOpen={openThread} />}
      {view.name === "new" && <NewTicketForm onCreated={openThread} />}
      {view.name === "thread" && <TicketThread id={view.id} />}
    </Dialog>
  );
}
