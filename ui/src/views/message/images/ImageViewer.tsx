import { Dialog } from "radix-ui";
import { type KeyboardEvent, useState } from "react";
import { imageAddress, type MessageImage } from "@/lib/base/images";
import { IconButton } from "@/views/ui";
import { Link } from "../Link";
import { ImageActions } from "./ImageActions";
import "./images.css";

interface ImageViewerProps {
  images: readonly MessageImage[];
  index: number;
  /** The thumbnail that the picture grows out of. */
  origin?: DOMRect;
  onIndexChange?(index: number): void;
  onClose(): void;
}

export function ImageViewer({ images, index, origin, onIndexChange, onClose }: ImageViewerProps) {
  // The dialog stays mounted until its closing animation ends, and only then tells its owner.
  const [open, setOpen] = useState(true);
  const image = images[index];
  if (!image) return null;
  const title = image.caption || "Generated image";
  const step = (by: number) => onIndexChange?.((index + by + images.length) % images.length);
  const transformOrigin = origin && `${origin.x + origin.width / 2}px ${origin.y + origin.height / 2}px`;

  function onKeyDown({ key }: KeyboardEvent) {
    if (key === "ArrowLeft" || key === "ArrowRight") step(key === "ArrowLeft" ? -1 : 1);
  }

  return (
    <Dialog.Root open={open} onOpenChange={setOpen}>
      <Dialog.Portal>
        <Dialog.Overlay className="image-viewer-backdrop" />
        <Dialog.Content
          className="image-viewer"
          style={{ transformOrigin }}
          aria-describedby={undefined}
          onKeyDown={onKeyDown}
          onCloseAutoFocus={onClose}
          onClick={(event) => event.target === event.currentTarget && setOpen(false)}
        >
          <Dialog.Title className="visually-hidden">{title}</Dialog.Title>
          <header>
            {images.length > 1 && (
              <span>
                {index + 1} / {images.length}
              </span>
            )}
            {!image.sourceUrl && <ImageActions image={image} />}
            <IconButton icon="x" label="Close" onClick={() => setOpen(false)} />
          </header>
          {images.length > 1 && <IconButton icon="chev-l" label="Previous image" onClick={() => step(-1)} />}
          <figure>
            <img src={imageAddress(image)} alt={title} referrerPolicy="no-referrer" />
            {image.sourceUrl ? (
              <figcaption>
                <Link href={image.sourceUrl}>
                  {image.sourceHost} · {image.caption || image.sourceHost || "Picture"} ↗
                </Link>
              </figcaption>
            ) : (
              image.caption && <figcaption>Caption · {image.caption}</figcaption>
            )}
          </figure>
          {images.length > 1 && <IconButton icon="chev-r" label="Next image" onClick={() => step(1)} />}
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
