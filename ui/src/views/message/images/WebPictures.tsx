import type { MessageImage } from "@/lib/base/images";
import { WebPicture } from "./WebPicture";

const SHOWN = 3;
const TILE_SIZE = 132;

export function WebPictures({ images }: { images: readonly MessageImage[] }) {
  return (
    <div className="web-pictures" role="group" aria-label="Pictures from the web search">
      {images.slice(0, SHOWN).map((image, index) => (
        <WebPicture
          key={index}
          image={image}
          size={images.length < SHOWN ? TILE_SIZE : undefined}
          others={index === SHOWN - 1 ? images.slice(SHOWN) : undefined}
        />
      ))}
    </div>
  );
}
