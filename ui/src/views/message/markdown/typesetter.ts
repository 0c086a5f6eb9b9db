export { render } from "katex";
import "katex/dist/katex.min.css";
