#include "x_present.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace fw {

namespace {

// What the connection's screen must be for RGB32 rows to go as they are:
// 24-bit TrueColor in 32-bit little-endian words, red in the high byte.
bool TakesRgb32(const xcb_setup_t& setup, const xcb_screen_t& screen) {
    if (setup.image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || screen.root_depth != 24)
        return false;
    bool words = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(&setup); f.rem > 0; xcb_format_next(&f))
        if (f.data->depth == 24) words = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
    if (!words) return false;
    for (auto d = xcb_screen_allowed_depths_iterator(&screen); d.rem > 0; xcb_depth_next(&d)) {
        if (d.data->depth != 24) continue;
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen.root_visual)
                return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                       v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 &&
                       v.data->blue_mask == 0xff;
    }
    return false;
}

// The connection and a graphics context for 24-bit windows of its screen;
// no connection where the program is not on X or the screen differs.
struct XTarget {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_gcontext_t gc = 0;
};

const XTarget& Target() {
    static const XTarget target = [] {
        XTarget t;
        auto* x11 = qGuiApp != nullptr
                        ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                        : nullptr;
        if (x11 == nullptr || x11->connection() == nullptr) return t;
        xcb_connection_t* c = x11->connection();
        const xcb_setup_t* setup = xcb_get_setup(c);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
        if (screen == nullptr || !TakesRgb32(*setup, *screen)) return t;
        // A request longer than the server takes would close the connection.
        if (std::uint64_t{xcb_get_maximum_request_length(c)} * 4 < kMostPutBytes + 24) return t;
        t.connection = c;
        t.root = screen->root;
        t.gc = xcb_generate_id(c);
        xcb_create_gc(c, t.gc, screen->root, 0, nullptr);  // copies every plane, unclipped
        return t;
    }();
    return target;
}

// Whether a window's X window takes the target's graphics context (depth 24,
// on its screen), asked of the server once for each X window a window has.
struct Kept {
    xcb_window_t id;
    bool takes;
};
std::unordered_map<const QWindow*, Kept> kept;

bool TakesTarget(QWindow& window, const XTarget& x, xcb_window_t id) {
    const auto found = kept.find(&window);
    if (found != kept.end() && found->second.id == id) return found->second.takes;
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(x.connection, xcb_get_geometry(x.connection, id), nullptr),
        &std::free);
    if (geometry == nullptr) return false;
    const bool takes = geometry->depth == 24 && geometry->root == x.root;
    if (found == kept.end())
        QObject::connect(&window, &QObject::destroyed, [w = &window] { kept.erase(w); });
    kept[&window] = {id, takes};
    return takes;
}

// The rows of one rectangle, packed; kept so that a tick allocates nothing.
std::vector<std::uint8_t> packed;

}  // namespace

bool PutsToX() {
    return Target().connection != nullptr;
}

bool PutToX(QWindow& window, const QImage& image, const QRegion& part, const QPoint& at) {
    const XTarget& x = Target();
    if (x.connection == nullptr || image.format() != QImage::Format_RGB32) return false;
    qsizetype bytes = 0;
    for (const QRect& r : part) bytes += qsizetype{r.width()} * r.height() * 4;
    if (bytes > kMostPutBytes || !image.rect().contains(part.boundingRect())) return false;
    const auto id = static_cast<xcb_window_t>(window.winId());
    if (id == 0 || !TakesTarget(window, x, id)) return false;
    for (const QRect& r : part) {
        const std::size_t row = static_cast<std::size_t>(r.width()) * 4;
        packed.resize(row * static_cast<std::size_t>(r.height()));
        for (int y = 0; y < r.height(); ++y)
            std::memcpy(packed.data() + row * static_cast<std::size_t>(y),
                        image.constScanLine(r.top() + y) + r.left() * 4, row);
        xcb_put_image(x.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, id, x.gc,
                      static_cast<std::uint16_t>(r.width()), static_cast<std::uint16_t>(r.height()),
                      static_cast<std::int16_t>(r.left() + at.x()),
                      static_cast<std::int16_t>(r.top() + at.y()), 0, 24,
                      static_cast<std::uint32_t>(packed.size()), packed.data());
    }
    xcb_flush(x.connection);
    return true;
}

}  // namespace fw
