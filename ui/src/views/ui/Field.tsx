import { createContext, type ReactNode, useContext, useId } from "react";
import { classNames } from "./class-names";
import "./Field.css";

interface FieldControlProps {
  id?: string;
  "aria-describedby"?: string;
  "aria-invalid"?: boolean;
}

const FieldContext = createContext<FieldControlProps>({});

/** What a control spreads on itself to be named and described by the `Field` around it. */
export const useFieldControl = () => useContext(FieldContext);

interface FieldProps {
  label: ReactNode;
  optional?: boolean;
  hint?: ReactNode;
  error?: string;
  className?: string;
  children: ReactNode;
}

/** A label above one `Input`, `TextArea` or `Select`, with a hint or an error below. */
export function Field({ label, optional, hint, error, className, children }: FieldProps) {
  const id = useId();
  const note = error || hint;
  const noteId = note ? `${id}-note` : undefined;
  return (
    <div className={classNames("ui-field", className)}>
      <label htmlFor={id}>
        {label} {optional && <span className="ui-field-optional">optional</span>}
      </label>
      <FieldContext value={{ id, "aria-describedby": noteId, "aria-invalid": error ? true : undefined }}>
        {children}
      </FieldContext>
      {note && (
        <p id={noteId} className="ui-field-note" role={error ? "alert" : undefined}>
          {note}
        </p>
      )}
    </div>
  );
}
