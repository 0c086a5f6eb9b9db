import { imageAddress, type MessageImage } from "@/lib/base/images";
import { ImageActions } from "./ImageActions";
import { useImageViewer } from "./use-image-viewer";

export function ImageGrid({ images }: { images: readonly MessageImage[] }) {
  const { show, viewer } = useImageViewer(images);
  return (
    <div className="image-grid">
      {images.map((image, index) => (
        <div key={`${imageAddress(image).slice(0, 48)}-${index}`} className="image-card">
          <button type="button" aria-label="Open image full screen" onClick={show(index)}>
            <img src={imageAddress(image)} alt={image.caption || "Generated image"} />
          </button>
          <ImageActions image={image} />
        </div>
      ))}
      {viewer}
    </div>
  );
}
