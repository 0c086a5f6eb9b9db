import { pictureRefusal, resolvePicture } from "@/lib/chat/documents/figures/pictures";
import { type BlockOf, plainText } from "@/lib/chat/documents/model";
import { useFigure } from "./use-figure";

/** While `waiting`, the document is still being written and nothing is looked up. */
export function CanvasPicture({ picture, waiting }: { picture: BlockOf<"image">; waiting: boolean }) {
  const figure = useFigure(waiting ? undefined : JSON.stringify(picture.source), () =>
    resolvePicture(picture.source),
  );
  if (figure === undefined) return <div className="canvas-placeholder live-status" />;
  // A picture that was not found is left out; one that nothing here can look up says why.
  if (figure === null) {
    const refusal = pictureRefusal(picture.source);
    return refusal && <p className="canvas-note">{refusal}</p>;
  }
  return (
    <figure>
      <img src={figure.address} width={figure.naturalWidth} alt={picture.alt} />
      <figcaption>
        {picture.caption && plainText(picture.caption)}
        {figure.credit && <small>{figure.credit}</small>}
      </figcaption>
    </figure>
  );
}
