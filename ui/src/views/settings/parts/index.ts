import "./parts.css";

export { attempt, confirmDanger } from "./attempt";
export { Choices } from "./Choices";
export { Figures } from "./Figures";
export { FormDialog } from "./FormDialog";
export { Loaded, Problem } from "./Loaded";
export { Mark } from "./Mark";
export { NumberSelect } from "./NumberSelect";
export { Row, ToggleRow } from "./Row";
export { Section } from "./Section";
export { ShowMore } from "./ShowMore";
export { TextField } from "./TextField";
export { type Async, useAsync } from "./use-async";
export { useFlash } from "./use-flash";
