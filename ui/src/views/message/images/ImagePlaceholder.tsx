import { useState } from "react";
import { useNow } from "../use-now";
import "./images.css";

const PHRASE_SECONDS = 3.2;
const PHRASES = [
  "Creating your image",
  "Reading your request",
  "Sketching the composition",
  "Setting colour and light",
  "Adding the finer details",
  "Finishing your image",
];

/** Holds the place of an image that is being made. The percentage is a guess that never arrives. */
export function ImagePlaceholder() {
  const [start] = useState(Date.now);
  const seconds = Math.max(0, useNow(true, 200) - start) / 1000;
  return (
    <div className="image-placeholder" role="status" aria-label="Creating your image">
      <span className="live-status">{PHRASES[Math.floor(seconds / PHRASE_SECONDS)] ?? PHRASES.at(-1)}</span>
      <span>{Math.min(95, Math.round(96 * (1 - Math.exp(-seconds / 11))))}%</span>
    </div>
  );
}
