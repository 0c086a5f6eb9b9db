import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import typescript from "typescript-eslint";
import { layers } from "./layers.js";

export default typescript.config(
  { ignores: ["dist"] },
  js.configs.recommended,
  typescript.configs.recommended,
  {
    plugins: { "react-hooks": reactHooks },
    rules: {
      eqeqeq: ["error", "smart"],
      "react-hooks/rules-of-hooks": "error",
      "react-hooks/exhaustive-deps": "error",
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_", ignoreRestSiblings: true }],
    },
  },
  {
    // Modules without a view sit below the views: a view may use them, never the other way round.
    files: ["src/lib/**"],
    rules: {
      "no-restricted-imports": [
        "error",
        { patterns: [{ group: ["@/views/*", "**/views/*"], message: "lib/ may not import from views/." }] },
      ],
    },
  },
  {
    // Each layer imports only those below it. Tests and their helpers may reach any layer.
    files: ["src/**/*.{ts,tsx}"],
    ignores: ["src/**/*.test.{ts,tsx}", "src/testing/**"],
    plugins: { layers },
    rules: { "layers/downward": "error" },
  },
);
