/*
 * Draws a movie frame in two passes over the display tree. CollectItems flattens the tree into
 * items with device transform, colour and bounds, and ChangedArea compares them with the items
 * kept from the last call to find the area to redraw. Only that area is cleared. DrawObject then
 * walks the tree again with every shape cut to that area: clips go through DrawChildren, which
 * builds clip-layer masks, and leaves go through DrawCharacter to DrawShape. Fill and stroke paths
 * share one rasterizer and end in Sweep, which picks the paint, while mask buffers are pooled in
 * m_spareMasks.
 */
#include "movie/render/renderer.h"

#include <cmath>
#include <map>

#include "movie/render/paint.h"
#include "movie/render/stroker.h"
#include "movie/swf/tag_codes.h"

namespace kestrova::render {

namespace {

// Used for the curves of fills and strokes alike.
constexpr double kCurveTolerance = 0.2;  // pixels

// The control point is transformed with the ends, because an affine map keeps a quadratic
// quadratic, so curves are flattened in device pixels.
void AddEdge(Rasterizer& raster, const PathEdge& e, const Transform& m) {
    if (e.curved) raster.AddQuad(m.Apply(e.p0), m.Apply(e.control), m.Apply(e.p1), kCurveTolerance);
    else raster.AddLine(m.Apply(e.p0), m.Apply(e.p1));
}

}  // namespace

// Reuses a pooled buffer's storage when one is there. Either way the result is zeroed and holds
// one byte per frame pixel, so every mask has the frame's stride of m_width.
std::vector<uint8_t> Renderer::TakeMaskBuffer() {
    std::vector<uint8_t> buffer;
    if (!m_spareMasks.empty()) {
        buffer = std::move(m_spareMasks.back());
        m_spareMasks.pop_back();
    }
    buffer.assign(size_t(m_width) * m_height, 0);
    return buffer;
}

void Renderer::RenderFrame(const display::MoviePlayer& player, FrameBuffer& frame, const ViewOptions& options) {
    m_cache.UseLibrary(&player.Library());
    // The last frame's pixels can be kept only for the same player, options, size and pixel
    // buffer; any difference forces a full redraw.
    const bool sameView = m_valid && m_player == &player && options == m_options && frame.Width() == m_width &&
                          frame.Height() == m_height && frame.Row(0) == m_framePixels;
    m_options = options;
    m_player = &player;
    m_width = frame.Width();
    m_height = frame.Height();
    m_version = player.Version();
    // Reset before the zero-width return, so an empty frame reports nothing dirty.
    m_dirty = {};
    if (m_width == 0) return;
    m_framePixels = frame.Row(0);
    const swf::Rect& stage = player.Library().Movie().Header().frame;
    Transform view = ViewTransform(stage, m_width, m_height, options.scaleMode);
    // StrokePathOf divides this by 20 again, so strokes that do not scale get the view's length
    // scale alone.
    m_viewScale = view.LengthScale() * 20;

    std::vector<DrawnItem> items;
    // Items are collected even for a full redraw, since they are what the next call compares
    // against.
    CollectItems(player.Root(), view, ColorXf{}, false, items);
    swf::Rgba bg = options.background.value_or(player.BackgroundColor());
    bg.a = 255;
    // The background colour lives outside the display list: a change of it redraws everything.
    const bool sameBackground = options.transparent || bg == m_lastBackground;
    m_dirty = sameView && sameBackground ? ChangedArea(items).Intersect(frame.Bounds()) : frame.Bounds();
    m_drawn = std::move(items);
    // Stored before the empty-area return, so the next call compares against this frame even when
    // nothing was redrawn.
    m_valid = true;
    m_lastBackground = bg;
    if (m_dirty.Empty()) return;

    m_clip = m_dirty;
    // Only the dirty area is cleared; pixels outside it stay from the last call.
    frame.Clear(options.transparent ? Pixel{} : Premultiply(bg), m_clip);
    Target target;
    target.frame = &frame;
    // The whole tree is walked again, but DrawShape cuts every shape to m_clip.
    DrawObject(player.Root(), view, ColorXf{}, target);
    ReportProblems();
}

// Starts from the library definition's bounds. An edit text uses its own bounds instead, and a
// morph takes the union of its start and end bounds.
IntRect Renderer::ItemBounds(uint16_t id, const Transform& toDevice) {
    const display::CharacterDef* def = m_cache.Library() ? m_cache.Library()->Character(id) : nullptr;
    std::optional<swf::Rect> box = def ? def->bounds : std::nullopt;
    const uint16_t code = m_cache.TagCodeOf(id);
    if (code == uint16_t(swf::TagCode::DefineEditText)) {
        if (const swf::EditText* text = m_cache.EditTextOf(id)) box = text->bounds;
    } else if (swf::IsMorphShapeTag(code) && box) {
        // A morph reaches anywhere between its start and end bounds.
        if (const swf::MorphShape* morph = m_cache.MorphOf(id)) {
            const swf::Rect& e = morph->endBounds;
            box = swf::Rect{std::min(box->xMin, e.xMin), std::max(box->xMax, e.xMax), std::min(box->yMin, e.yMin),
                            std::max(box->yMax, e.yMax)};
        }
    }
    // Something without bounds of its own may cover anything.
    if (!box) return {0, 0, m_width, m_height};
    return DeviceBounds(*box, toDevice, 3);
}

void Renderer::CollectItems(const display::DisplayObject& object, const Transform& parent, const ColorXf& parentColor,
                            bool mask, std::vector<DrawnItem>& out) {
    // These skips mirror DrawObject's, so the items compared are the ones drawn. Mask items are
    // kept even when their colour hides everything, because clip layers draw whatever their alpha.
    if (!object.visible) return;
    Transform toDevice = parent * Transform::FromMatrix(object.matrix);
    ColorXf color = parentColor * ColorXf::FromSwf(object.colorTransform);
    if (!mask && color.HidesEverything()) return;
    if (auto* clip = const_cast<display::DisplayObject&>(object).AsClip()) {
        const display::MovieClip* outer = m_parentClip;
        // m_parentClip names the clip being walked for calls made beneath it, and is restored on
        // the way out.
        m_parentClip = clip;
        for (const auto& [depth, child] : clip->Children()) {
            // Everything under a clip layer counts as mask content.
            CollectItems(*child, toDevice, color, mask || child->clipDepth.has_value(), out);
        }
        m_parentClip = outer;
        // A clip adds no item of its own; only the characters under it are compared.
        return;
    }
    std::string text;
    // The field's current text is kept, so a change of text alone marks the item as changed.
    if (m_cache.TagCodeOf(object.characterId) == uint16_t(swf::TagCode::DefineEditText)) {
        if (const swf::EditText* field = m_cache.EditTextOf(object.characterId)) text = FieldText(*field);
    }
    out.push_back({&object, object.characterId, object.ratio, mask, toDevice, color,
                   ItemBounds(object.characterId, toDevice), std::move(text)});
}

// The union of the places of everything that appeared, went, moved, changed colour or changed
// its order since the last frame.
IntRect Renderer::ChangedArea(const std::vector<DrawnItem>& now) const {
    // Old items are found by object pointer. If one object was listed twice, its first index is
    // kept, and a second match now counts as a new item.
    std::map<const display::DisplayObject*, size_t> before;
    for (size_t i = 0; i < m_drawn.size(); ++i) before.emplace(m_drawn[i].object, i);
    std::vector<bool> matched(m_drawn.size(), false);
    IntRect dirty;
    size_t lastIndex = 0;
    for (const DrawnItem& item : now) {
        auto it = before.find(item.object);
        if (it == before.end() || matched[it->second]) {
            dirty = dirty.Union(item.bounds);
            continue;
        }
        const DrawnItem& old = m_drawn[it->second];
        matched[it->second] = true;
        // The index test checks order: an item whose old index is below an earlier match has moved
        // back. With old A, B and new B, A, B sets lastIndex to 1. A's old index 0 then fails, so
        // both A's old and new bounds are redrawn.
        bool same = old.characterId == item.characterId && old.ratio == item.ratio && old.mask == item.mask &&
                    old.toDevice == item.toDevice && old.text == item.text &&
                    old.color == item.color && it->second >= lastIndex;
        lastIndex = std::max(lastIndex, it->second);
        // A changed item dirties both where it was and where it is.
        if (!same) dirty = dirty.Union(item.bounds).Union(old.bounds);
    }
    for (size_t i = 0; i < m_drawn.size(); ++i) {
        // Old items not seen now have gone, so their old place is redrawn.
        if (!matched[i]) dirty = dirty.Union(m_drawn[i].bounds);
    }
    return dirty;
}

void Renderer::ReportProblems() {
    // Problems are taken every frame, whether or not a callback is set.
    for (auto& problem : m_cache.TakeProblems()) {
        if (m_diagnostic) m_diagnostic(problem);
    }
}

void Renderer::DrawObject(const display::DisplayObject& object, const Transform& parent, const ColorXf& parentColor,
                          const Target& target) {
    if (!object.visible) return;
    Transform toDevice = parent * Transform::FromMatrix(object.matrix);
    ColorXf color = parentColor * ColorXf::FromSwf(object.colorTransform);
    // A clip layer draws its shape into a mask whatever its alpha; everything else with no alpha left is skipped.
    if (!target.maskOut && color.HidesEverything()) return;
    auto* clip = const_cast<display::DisplayObject&>(object).AsClip();
    if (clip) {
        const display::MovieClip* outer = m_parentClip;
        m_parentClip = clip;
        DrawChildren(*clip, toDevice, color, target);
        m_parentClip = outer;
        return;
    }
    DrawCharacter(object.characterId, object.ratio, toDevice, color, target);
}

void Renderer::DrawCharacter(uint16_t id, uint16_t ratio, const Transform& toDevice, const ColorXf& color,
                             const Target& target, bool insideButton) {
    const uint16_t code = m_cache.TagCodeOf(id);
    if (swf::IsButtonTag(code)) {
        // A button shows its up state until the pointer reaches it. Buttons inside buttons are
        // left out, which also keeps a button that holds itself from drawing forever.
        const swf::Button* button = insideButton ? nullptr : m_cache.ButtonOf(id);
        if (!button) return;
        for (const swf::ButtonRecord& record : button->records) {
            if (!(record.states & swf::ButtonState::Up)) continue;
            // Each record's matrix and colour transform nest inside the button's; ratio 0 is
            // passed down.
            DrawCharacter(record.characterId, 0, toDevice * Transform::FromMatrix(record.matrix),
                          color * ColorXf::FromSwf(record.colorTransform), target, true);
        }
    } else if (swf::ShapeVersion(code) != 0) {
        // Any tag with a shape version is a plain shape; a morph is resolved at this object's
        // ratio.
        if (const PreparedShape* shape = m_cache.Shape(id)) DrawShape(*shape, toDevice, color, target);
    } else if (swf::IsMorphShapeTag(code)) {
        if (const PreparedShape* shape = m_cache.MorphAt(id, ratio)) DrawShape(*shape, toDevice, color, target);
    } else if (code == uint16_t(swf::TagCode::DefineText) || code == uint16_t(swf::TagCode::DefineText2)) {
        if (const swf::StaticText* text = m_cache.StaticTextOf(id)) DrawStaticText(*text, toDevice, color, target);
    } else if (code == uint16_t(swf::TagCode::DefineEditText)) {
        if (const swf::EditText* text = m_cache.EditTextOf(id)) DrawEditText(*text, toDevice, color, target);
    }
}

void Renderer::DrawChildren(const display::MovieClip& clip, const Transform& toDevice, const ColorXf& color,
                            const Target& target) {
    // A clip layer's mask stays active up to the depth its clipDepth names.
    struct ActiveMask {
        int32_t untilDepth;
        std::vector<uint8_t> coverage;
    };
    std::vector<ActiveMask> masks;
    auto currentMask = [&]() -> const uint8_t* { return masks.empty() ? target.mask : masks.back().coverage.data(); };
    for (const auto& [depth, child] : clip.Children()) {
        // A mask covers children up to and including its untilDepth. A clip layer at depth 2 with
        // clipDepth 5 masks depths 3 to 5, and the child at depth 6 first pops it, returning its
        // buffer to the pool.
        while (!masks.empty() && depth > masks.back().untilDepth) {
            m_spareMasks.push_back(std::move(masks.back().coverage));
            masks.pop_back();
        }
        // While drawing into a mask, clip layers are not masks of their own: their shapes simply
        // add to the outer mask.
        if (child->clipDepth && !target.maskOut) {
            ActiveMask mask{static_cast<int32_t>(*child->clipDepth), TakeMaskBuffer()};
            Target into;
            // Only maskOut is set, so the clip layer's shapes only add coverage to the new buffer.
            into.maskOut = mask.coverage.data();
            DrawObject(*child, toDevice, color, into);
            // Nested clip layers show only where every layer around them lets through.
            if (const uint8_t* outer = currentMask()) {
                for (size_t i = 0; i < mask.coverage.size(); ++i) {
                    // Rounded product: coverage 128 inside 128 gives (16384 + 127) / 255 = 64.
                    mask.coverage[i] = static_cast<uint8_t>((mask.coverage[i] * outer[i] + 127) / 255);
                }
            }
            masks.push_back(std::move(mask));
            continue;
        }
        Target inner = target;
        // Content drawn into a mask is weighted by no other mask, so the mask is the plain union
        // of its shapes.
        inner.mask = target.maskOut ? nullptr : currentMask();
        DrawObject(*child, toDevice, color, inner);
    }
    // Masks still open after the last child go back to the pool.
    for (auto& mask : masks) m_spareMasks.push_back(std::move(mask.coverage));
}

void Renderer::DrawShape(const PreparedShape& prepared, const Transform& toDevice, const ColorXf& color,
                         const Target& target, const swf::FillStyle* fillOverride) {
    const swf::Shape& shape = prepared.shape;
    // The drawn area spans both the stored bounds and the edge bounds, taken into device space and
    // cut to the redraw area.
    swf::Rect box = shape.bounds;
    box.xMin = std::min(box.xMin, shape.edgeBounds.xMin);
    box.yMin = std::min(box.yMin, shape.edgeBounds.yMin);
    box.xMax = std::max(box.xMax, shape.edgeBounds.xMax);
    box.yMax = std::max(box.yMax, shape.edgeBounds.yMax);
    IntRect area = DeviceBounds(box, toDevice, 2).Intersect(m_clip);
    if (area.Empty()) return;
    // Layers go in order, and within each layer all fills come before its strokes.
    for (const ShapeLayer& layer : prepared.layers) {
        for (const FillPath& path : layer.fills) FillPathOf(prepared, path, area, toDevice, color, target, fillOverride);
        // With a fill override only the fills are drawn.
        if (fillOverride) continue;
        for (const StrokePath& path : layer.strokes) StrokePathOf(prepared, path, area, toDevice, color, target);
    }
}

void Renderer::FillPathOf(const PreparedShape& prepared, const FillPath& path, const IntRect& area,
                          const Transform& toDevice, const ColorXf& color, const Target& target,
                          const swf::FillStyle* fillOverride) {
    const swf::Shape& shape = prepared.shape;
    // Styles are 1-based: 0 means no fill, and an index past the list draws nothing.
    if (path.style == 0 || path.style > shape.fills.size()) return;
    // Each path restarts the rasterizer and is swept alone, so fills of one shape paint over each
    // other instead of merging.
    m_raster.Begin(area);
    for (const PathEdge& e : path.edges) AddEdge(m_raster, e, toDevice);
    Sweep(shape.nonZeroWinding ? FillRule::NonZero : FillRule::EvenOdd,
          fillOverride ? *fillOverride : shape.fills[path.style - 1], toDevice, color, target);
}

void Renderer::StrokePathOf(const PreparedShape& prepared, const StrokePath& path, const IntRect& area,
                            const Transform& toDevice, const ColorXf& color, const Target& target) {
    const swf::Shape& shape = prepared.shape;
    if (path.style == 0 || path.style > shape.lines.size()) return;
    const swf::LineStyle& line = shape.lines[path.style - 1];
    StrokeStyle style;
    // Either no-scale flag stops the width from following the object's transform. The width never
    // drops below one pixel.
    bool scaled = !(line.noHScale || line.noVScale);
    style.width = std::max(1.0, line.width * (scaled ? toDevice.LengthScale() : m_viewScale / 20));
    style.startCap = line.startCap;
    style.endCap = line.endCap;
    style.join = line.join;
    style.miterLimit = std::max(1.0f, line.miterLimit);
    // A stroke reaches half its width past the shape's edges; the bounds already hold that, but a
    // hairline widened to one pixel may reach one more.
    IntRect wide{area.x0 - 1, area.y0 - 1, area.x1 + 1, area.y1 + 1};
    // Widened by one pixel for the hairline case, then cut back to the redraw area.
    m_raster.Begin(wide.Intersect(m_clip));
    Polyline polyline;
    for (const auto& run : path.runs) {
        // FlattenQuad appends points after its start, so each run's polyline begins with the first
        // point and every edge adds only what follows it.
        polyline.points.assign(1, toDevice.Apply(run.front().p0));
        for (const PathEdge& e : run) {
            if (e.curved) FlattenQuad(toDevice.Apply(e.p0), toDevice.Apply(e.control), toDevice.Apply(e.p1),
                                      kCurveTolerance, polyline.points);
            else polyline.points.push_back(toDevice.Apply(e.p1));
        }
        const PathEdge& first = run.front();
        const PathEdge& last = run.back();
        // A run is closed only when it ends where it began and the style allows closing.
        polyline.closed = !line.noClose && first.p0.x == last.p1.x && first.p0.y == last.p1.y;
        // Every run of this style goes into the same rasterizer. The single non-zero sweep below
        // counts overlaps once, so crossings and joins are not painted twice.
        StrokePolyline(m_raster, polyline, style);
    }
    swf::FillStyle solid;
    solid.color = line.color;
    // A line with its own fill style paints with that fill; otherwise it paints with its solid
    // colour.
    Sweep(FillRule::NonZero, line.hasFill ? line.fill : solid, toDevice, color, target);
}

void Renderer::Sweep(FillRule rule, const swf::FillStyle& fill, const Transform& toDevice, const ColorXf& color,
                     const Target& target) {
    if (!m_raster.HasEdges()) return;
    const bool aa = m_options.antialias;
    // Into a mask only coverage matters, so the fill is ignored and no mask weighting is applied.
    if (target.maskOut) {
        MaskPaint paint(target.maskOut, m_width);
        m_raster.Sweep(rule, aa, paint);
        return;
    }
    const int stride = m_width;
    if (swf::IsGradientFill(fill.type)) {
        // The inverse of the device transform times the fill matrix maps each device pixel back
        // into fill space. A singular matrix draws nothing.
        auto inverse = (toDevice * Transform::FromMatrix(fill.matrix)).Inverse();
        if (!inverse) return;
        // The ramp is rebuilt for every sweep, with the colour transform already applied.
        GradientRamp ramp = BuildGradientRamp(fill.gradient, color);
        GradientPaint paint(*target.frame, ramp, fill.type, fill.gradient, *inverse);
        m_raster.Sweep(rule, aa, paint, target.mask, stride);
        return;
    }
    if (swf::IsBitmapFill(fill.type)) {
        const Bitmap* bitmap = m_cache.BitmapOf(fill.bitmapId);
        auto inverse = (toDevice * Transform::FromMatrix(fill.matrix)).Inverse();
        if (!bitmap || !inverse) return;  // a missing bitmap fills nothing
        auto type = static_cast<uint8_t>(fill.type);
        // Bit 0 of the fill type clear means repeating, and bit 1 clear means smoothed; smoothing
        // also needs antialiasing on.
        bool repeat = (type & 1) == 0, smooth = (type & 2) == 0 && aa;
        BitmapPaint paint(*target.frame, *bitmap, *inverse, repeat, smooth, color);
        m_raster.Sweep(rule, aa, paint, target.mask, stride);
        return;
    }
    // A solid colour gets the colour transform first, then premultiplication.
    SolidPaint paint(*target.frame, Premultiply(color.Apply(fill.color)));
    m_raster.Sweep(rule, aa, paint, target.mask, stride);
}

// Nothing this renderer gathers, pooled masks included, outlives the call.
void RenderFrame(const display::MoviePlayer& player, FrameBuffer& frame, const ViewOptions& options) {
    Renderer renderer;
    renderer.RenderFrame(player, frame, options);
}

}  // namespace kestrova::render
