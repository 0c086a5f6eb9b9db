import { useState } from "react";
import { configOf, formOf, isComplete, type ServerForm } from "@/lib/settings/customize/server-form";
import { ipcClient, type McpServerView } from "@/lib/platform/ipc";
import { Field, Select } from "@/views/ui";
import { FormDialog, TextField } from "../../parts";
import { useProjectRoot } from "../use-extensions";
import { PairEditor } from "./PairEditor";

const TRANSPORTS = [
  { value: "stdio", label: "Local command (stdio)" },
  { value: "http", label: "Remote URL (HTTP)" },
] as const;
const SCOPES = [
  { value: "user", label: "All projects" },
  { value: "project", label: "This project only" },
] as const;

interface ServerFormDialogProps {
  server?: McpServerView;
  onSaved(server: McpServerView): void;
  onClose(): void;
}

export function ServerFormDialog({ server, onSaved, onClose }: ServerFormDialogProps) {
  const root = useProjectRoot();
  const [form, setForm] = useState(() => formOf(server));
  const change = (patch: Partial<ServerForm>) => setForm({ ...form, ...patch });
  return (
    <FormDialog
      title={server ? "Edit MCP server" : "Add MCP server"}
      size="lg"
      submitLabel="Save server"
      failureToast="Could not save the server"
      valid={isComplete(form)}
      onSubmit={() => ipcClient.mcp.save(configOf(form, server)).then(onSaved)}
      onClose={onClose}
    >
      <div className="st-grid">
        <TextField
          label="Name"
          placeholder="postgres-local"
          value={form.name}
          onChange={(name) => change({ name })}
        />
        <Field label="Transport">
          <Select
            value={form.transport}
            options={TRANSPORTS}
            onChange={(transport) => change({ transport })}
          />
        </Field>
      </div>
      {form.transport === "stdio" ? (
        <>
          <TextField
            mono
            label="Command"
            placeholder="npx"
            value={form.command}
            onChange={(command) => change({ command })}
          />
          <TextField
            mono
            label="Arguments (one per line)"
            rows={3}
            placeholder={"-y\n@modelcontextprotocol/server-sqlite"}
            value={form.argsText}
            onChange={(argsText) => change({ argsText })}
          />
          <PairEditor
            label="Environment"
            namePlaceholder="NAME"
            rows={form.env}
            onChange={(env) => change({ env })}
          />
        </>
      ) : (
        <>
          <TextField
            mono
            label="URL"
            placeholder="https://example.com/mcp"
            value={form.url}
            onChange={(url) => change({ url })}
          />
          <PairEditor
            label="Headers"
            namePlaceholder="Authorization"
            rows={form.headers}
            onChange={(headers) => change({ headers })}
          />
        </>
      )}
      {root && (
        <Field label="Available in">
          <Select value={form.scope} options={SCOPES} onChange={(scope) => change({ scope })} />
        </Field>
      )}
    </FormDialog>
  );
}
