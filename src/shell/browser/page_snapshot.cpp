#include "shell/browser/page_snapshot.h"

#include <algorithm>
#include <cmath>

#include "shell/glib.h"

namespace zuvo::shell {
namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

struct Request {
  host::SnapshotFormat format;
  OneShot<Result<host::Snapshot>> answer;
};

// On white, since a JPEG cannot be transparent. Sizes are logical: a dense screen gives no larger picture.
Owned<GdkPixbuf> shrink_to_fit(cairo_surface_t* page, const host::SnapshotFormat& format) {
  double density = 1;
  cairo_surface_get_device_scale(page, &density, nullptr);
  double page_width = cairo_image_surface_get_width(page) / density;
  double page_height = cairo_image_surface_get_height(page) / density;
  double scale = std::min({1.0, format.max_width / page_width, format.max_height / page_height});
  auto scaled = [&](double length) { return std::max(1, static_cast<int>(std::lround(length * scale))); };

  Surface picture(cairo_image_surface_create(CAIRO_FORMAT_RGB24, scaled(page_width), scaled(page_height)),
                  cairo_surface_destroy);
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> canvas(cairo_create(picture.get()), cairo_destroy);
  cairo_set_source_rgb(canvas.get(), 1, 1, 1);
  cairo_paint(canvas.get());
  cairo_scale(canvas.get(), scale, scale);
  cairo_set_source_surface(canvas.get(), page, 0, 0);
  cairo_paint(canvas.get());
  return Owned<GdkPixbuf>(
      gdk_pixbuf_get_from_surface(picture.get(), 0, 0, scaled(page_width), scaled(page_height)));
}

Result<host::Snapshot> encode(cairo_surface_t* page, const host::SnapshotFormat& format) {
  if (page == nullptr) return fail("Could not render the page into an image.");
  auto picture = shrink_to_fit(page, format);
  gchar* bytes = nullptr;
  gsize size = 0;
  if (!picture || !gdk_pixbuf_save_to_buffer(picture.get(), &bytes, &size, "jpeg", nullptr, "quality",
                                             std::to_string(format.jpeg_quality).c_str(), nullptr))
    return fail("Screenshot failed.");
  host::Snapshot snapshot{std::string(bytes, size), gdk_pixbuf_get_width(picture.get()),
                          gdk_pixbuf_get_height(picture.get())};
  g_free(bytes);
  return snapshot;
}

}  // namespace

// What the view has painted. Drawing the page's markup again onto a canvas inside the page would lose its
// stylesheets, images and canvases, and leave a canvas that the page may not read back.
void take_snapshot(WebKitWebView* view, host::SnapshotFormat format, OneShot<Result<host::Snapshot>> answer) {
  auto taken = [](GObject* source, GAsyncResult* outcome, gpointer stored) {
    std::unique_ptr<Request> request(static_cast<Request*>(stored));
    Surface page(webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), outcome, nullptr),
                 cairo_surface_destroy);
    request->answer.send(encode(page.get(), request->format));
  };
  webkit_web_view_get_snapshot(view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                               taken, new Request{format, std::move(answer)});
}

}  // namespace zuvo::shell
