import type { ReactNode } from "react";
import type { Person } from "@/lib/settings/organization/service";
import { Badge } from "@/views/ui";
import { Mark, Row } from "../parts";

export function PersonRow({ person, children }: { person: Person; children?: ReactNode }) {
  const name = person.name || person.email;
  return (
    <Row
      leading={<Mark name={name} />}
      label={name}
      summary={person.name && person.email}
      chips={
        <>
          {person.status === "pending" && <Badge tone="warning">Pending</Badge>}
          {person.teams?.map((team) => (
            <Badge key={team.id}>{team.name}</Badge>
          ))}
        </>
      }
    >
      {children}
    </Row>
  );
}
