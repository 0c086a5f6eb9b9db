import { useState } from "react";
import { imageAddress, type MessageImage } from "@/lib/base/images";
import { useImageViewer } from "./use-image-viewer";

interface WebPictureProps {
  image: MessageImage;
  /** Without a size the tile fills its column. */
  size?: number;
  /** Further pictures, reached through this tile. */
  others?: readonly MessageImage[];
}

export function WebPicture({ image, size, others = [] }: WebPictureProps) {
  const [failed, setFailed] = useState(false);
  const { show, viewer } = useImageViewer([image, ...others]);
  if (failed) return null;
  return (
    <figure className="web-picture" style={{ width: size }}>
      <button
        type="button"
        aria-label={`Open picture: ${image.caption || image.sourceHost || "Picture"}`}
        onClick={show(0)}
      >
        <img
          src={imageAddress(image)}
          alt=""
          loading="lazy"
          referrerPolicy="no-referrer"
          onError={() => setFailed(true)}
        />
        {others.length > 0 && <span>+{others.length}</span>}
      </button>
      {image.kind === "found" && <figcaption className="truncate">{image.sourceHost}</figcaption>}
      {viewer}
    </figure>
  );
}
