/*
 * Draws a scene's railway from above as an SVG picture, offered as the command-line tool "map".
 * The run loads the scene in a headless engine, plays one frame and hands the result to svgOf,
 * which measures the extent of tracks and cars before it can fix a scale. It then writes grid,
 * tracks, markers, switches, track ends, stops and cars in that order, because SVG paints later
 * elements over earlier ones. World x runs right and world z runs up the page; height shows only
 * as the colour of the track.
 */
#include "platform/rail/MapTool.h"

#include "platform/app/Engine.h"
#include "platform/app/FileOutput.h"
#include "platform/app/Log.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/physics/RigidBody.h"
#include "platform/rail/RailCar.h"
#include "platform/rail/RailNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace chuchu {

namespace {

// A static inside a function is made at the first call, so the chooser can be set from another
// file's static initializer whatever order those run in.
std::function<void(int)>& levelChooser() {
    static std::function<void(int)> choose;
    return choose;
}

// Goes through the input once, so the ampersands it puts in are not escaped again.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string num(float v) {
    char buf[32];
    // Adding 0.0f turns a negative zero into a plain one, which prints as 0.00 rather than -0.00.
    std::snprintf(buf, sizeof buf, "%.2f", v + 0.0f);
    return buf;
}

// Low track blue, high track orange.
std::string heightColour(float t) {
    // The clamp keeps each channel within two hex digits. Halfway, t = 0.5 gives 140, 120, 115,
    // that is #8c7873.
    t = std::clamp(t, 0.0f, 1.0f);
    const int r = int(40 + t * 200), g = int(90 + t * 60), b = int(200 - t * 170);
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", r, g, b);
    return buf;
}

// The rfind calls with position 0 test for a prefix, and case counts: "tC" and "th" are different
// kinds. Only "Metafinal" must match as a whole; other names get the last colour.
std::string markerColour(const std::string& name) {
    if (name.rfind("tC", 0) == 0) return "#1b9e3a";
    if (name.rfind("th", 0) == 0) return "#8e44ad";
    if (name.rfind("cc", 0) == 0) return "#2471a3";
    if (name == "Metafinal") return "#e0301e";
    if (name.rfind("triger", 0) == 0) return "#d68910";
    return "#16a085";
}

// Maps world metres to pixels with one scale for both axes, so shapes and angles stay true.
class Drawing {
public:
    Drawing(float minX, float maxX, float minZ, float maxZ) : minX_(minX), maxZ_(maxZ) {
        const float span = std::max(maxX - minX, maxZ - minZ);
        // The longer side aims at 1600 pixels, within 2 to 40 pixels per metre. A span of 400 m
        // gives 4; 20 m would give 80 and is cut to 40; 2000 m would give 0.8 and is raised to 2,
        // making the picture 4000 pixels long. The inner max keeps a tiny span from dividing by
        // zero.
        k_ = std::clamp(1600.0f / std::max(span, 1.0f), 2.0f, 40.0f);
        width_ = (maxX - minX) * k_;
        height_ = (maxZ - minZ) * k_;
    }
    float x(const Vec3& p) const { return (p.x - minX_) * k_; }
    // Flipped, because SVG's y grows downwards while z should grow upwards on the page.
    float y(const Vec3& p) const { return (maxZ_ - p.z) * k_; }
    float k() const { return k_; }
    float width() const { return width_; }
    float height() const { return height_; }
    std::string point(const Vec3& p) const { return num(x(p)) + "," + num(y(p)); }

private:
    // minX_ and maxZ_ are the world position of the picture's top left corner.
    float minX_, maxZ_, k_, width_, height_;
};

}  // namespace

// Must be set before a run that asks for a level; an empty function unsets it.
void MapTool::setLevelChooser(std::function<void(int)> choose) { levelChooser() = std::move(choose); }

// A scene without a rail network still gives a valid picture, with just the grid and the title.
std::string MapTool::svgOf(Scene& scene, const std::string& title) {
    RailNetwork* net = scene.serviceOrNull<RailNetwork>();
    std::vector<const TrackPlan*> plans;
    if (net)
        for (const TrackPlan& p : net->plans()) plans.push_back(&p);

    // The limits start inside out, so the first point sets them all, and minX > maxX afterwards
    // means that nothing was found.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f, minY = 1e9f, maxY = -1e9f;
    auto grow = [&](const Vec3& p) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    };
    for (const TrackPlan* plan : plans)
        for (const TrackSegment& seg : plan->segments)
            for (const Vec3& p : seg.samples) grow(p);
    std::vector<RailCar*> cars = net ? net->cars() : std::vector<RailCar*>{};
    // Cars count too, since one off the rails may stand well away from any track.
    for (RailCar* c : cars) grow(c->object().position());
    // With nothing to show, a square of 20 m around the origin is drawn.
    if (minX > maxX) minX = -10, maxX = 10, minZ = -10, maxZ = 10, minY = maxY = 0;
    const float margin = 12;
    Drawing d(minX - margin, maxX + margin, minZ - margin, maxZ + margin);
    // On level track this floor avoids a division by zero, and all of it comes out blue.
    const float heightSpan = std::max(maxY - minY, 0.01f);
    auto shade = [&](float y) { return heightColour((y - minY) / heightSpan); };

    std::ostringstream svg;
    // The extra 40 pixels are a strip below the map for the title line.
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << num(d.width()) << "\" height=\""
        << num(d.height() + 40) << "\" font-family=\"sans-serif\">\n";
    svg << "<rect width=\"100%\" height=\"100%\" fill=\"#fbfaf5\"/>\n";
    svg << "<text x=\"8\" y=\"" << num(d.height() + 26) << "\" font-size=\"16\">" << escape(title) << " — heights "
        << num(minY) << " m (blue) to " << num(maxY) << " m (orange); grid 10 m</text>\n";
    // A 10 m grid with a label every 50 m, to read positions off.
    svg << "<g stroke=\"#e6e3d8\" stroke-width=\"1\">\n";
    // Starts at the first multiple of 10 inside the left edge: an edge at -49 gives ceil(-4.9) *
    // 10 = -40.
    for (float gx = std::ceil((minX - margin) / 10) * 10; gx <= maxX + margin; gx += 10)
        svg << "<line x1=\"" << num(d.x({gx, 0, 0})) << "\" y1=\"0\" x2=\"" << num(d.x({gx, 0, 0})) << "\" y2=\""
            << num(d.height()) << "\"/>\n";
    for (float gz = std::ceil((minZ - margin) / 10) * 10; gz <= maxZ + margin; gz += 10)
        svg << "<line x1=\"0\" y1=\"" << num(d.y({0, 0, gz})) << "\" x2=\"" << num(d.width()) << "\" y2=\""
            << num(d.y({0, 0, gz})) << "\"/>\n";
    svg << "</g>\n<g font-size=\"10\" fill=\"#a9a493\">\n";
    for (float gx = std::ceil((minX - margin) / 50) * 50; gx <= maxX + margin; gx += 50)
        svg << "<text x=\"" << num(d.x({gx, 0, 0}) + 2) << "\" y=\"12\">x " << num(gx) << "</text>\n";
    for (float gz = std::ceil((minZ - margin) / 50) * 50; gz <= maxZ + margin; gz += 50)
        svg << "<text x=\"2\" y=\"" << num(d.y({0, 0, gz}) - 2) << "\">z " << num(gz) << "</text>\n";
    svg << "</g>\n";

    for (const TrackPlan* plan : plans) {
        // Track is drawn to scale, but never thinner than 2 pixels, so it stays visible on a large
        // map.
        const float gaugePx = std::max(2.0f, plan->gauge * d.k());
        for (const TrackSegment& seg : plan->segments) {
            // A polyline has a single colour, so a segment is cut into runs of four steps, each
            // shaded by the mean height of its two ends. Neighbouring runs share a sample, which
            // leaves no gaps: 11 samples give 0 to 4, 4 to 8 and 8 to 10.
            for (std::size_t i = 0; i + 1 < seg.samples.size(); i += 4) {
                const std::size_t j = std::min(i + 4, seg.samples.size() - 1);
                std::string pts;
                for (std::size_t k = i; k <= j; ++k) pts += d.point(seg.samples[k]) + " ";
                svg << "<polyline fill=\"none\" stroke-linecap=\"round\" stroke=\""
                    << shade((seg.samples[i].y + seg.samples[j].y) / 2) << "\" stroke-width=\"" << num(gaugePx)
                    << "\" points=\"" << pts << "\"/>\n";
            }
            const Vec3 mid = seg.samples[seg.samples.size() / 2];
            svg << "<text x=\"" << num(d.x(mid) + 4) << "\" y=\"" << num(d.y(mid) - 4)
                << "\" font-size=\"9\" fill=\"#7f8c8d\">" << escape(seg.id) << " (" << num(seg.length) << " m)</text>\n";
        }
        for (const TrackMarker& m : plan->markers) {
            std::string pts;
            // Sampled every 0.25 m so that the band follows curves. The exact end is added after
            // the loop: a length of 1.1 m gives points at 0, 0.25, 0.5, 0.75, 1.0 and 1.1.
            for (float s = m.distance; s < m.distance + m.length; s += 0.25f) pts += d.point(plan->at(m.segment, s).position) + " ";
            pts += d.point(plan->at(m.segment, m.distance + m.length).position);
            const std::string colour = markerColour(m.name);
            // The marker as it stands in the scene (a level set-up may have moved it).
            const GameObject* o = scene.findOrNull(m.name);
            // The band stays where the plan has it; only the label follows the object, or sits at
            // the band's middle when the scene has no such object.
            const Vec3 label = o ? o->position() : plan->at(m.segment, m.distance + m.length / 2).position;
            // Wider than the track and partly see-through, so the height colour still shows
            // beneath.
            svg << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"" << num(gaugePx * 2.2f)
                << "\" stroke-opacity=\"0.75\" points=\"" << pts << "\"/>\n";
            svg << "<text x=\"" << num(d.x(label) + 6) << "\" y=\"" << num(d.y(label) + 14)
                << "\" font-size=\"12\" font-weight=\"bold\" fill=\"" << colour << "\">" << escape(m.name) << "</text>\n";
        }
        for (const TrackSwitch& sw : plan->switches) {
            const Vec3 at = plan->nodes[sw.node].position;
            svg << "<circle cx=\"" << num(d.x(at)) << "\" cy=\"" << num(d.y(at)) << "\" r=\"9\" fill=\"#34495e\"/>\n";
            svg << "<text x=\"" << num(d.x(at)) << "\" y=\"" << num(d.y(at) + 4)
                << "\" font-size=\"11\" fill=\"white\" text-anchor=\"middle\">" << sw.number << "</text>\n";
            for (int b = 0; b < 2; ++b) {
                const SegmentEnd& e = sw.branch[b];
                const float L = plan->segments[e.segment].length;
                // The label goes 10 m in from the end that the branch names: on 30 m of track at
                // 10 for end 0, else at 20. On a segment shorter than 10 m it lands at the far
                // end.
                const float s = e.end == 0 ? std::min(10.0f, L) : std::max(0.0f, L - 10.0f);
                const Vec3 p = plan->at(e.segment, s).position;
                // net cannot be null here, as plans are gathered only from a network.
                const bool open = net->routeOpen(*plan, sw, b);
                // The two branches' names one above the other, so they never overlap.
                svg << "<text x=\"" << num(d.x(p) + 5) << "\" y=\"" << num(d.y(p) + (b == 0 ? -6.0f : 16.0f))
                    << "\" font-size=\"11\" fill=\""
                    << (open ? "#c0392b" : "#95a5a6") << "\"" << (open ? " font-weight=\"bold\"" : "") << ">"
                    << escape(sw.route[b]) << (open ? " (open)" : "") << "</text>\n";
            }
        }
        // A node with a single segment end is where track stops; it gets a hollow ring.
        for (const TrackNode& n : plan->nodes)
            if (n.ends.size() == 1)
                svg << "<circle cx=\"" << num(d.x(n.position)) << "\" cy=\"" << num(d.y(n.position))
                    << "\" r=\"4\" fill=\"none\" stroke=\"#c0392b\" stroke-width=\"2\"/>\n";
        for (const TrackStop& st : plan->stops) {
            const GameObject* o = scene.findOrNull(st.name);
            // A stop in the plan without an object in the scene is left out.
            if (!o) continue;
            const Vec3 p = o->position();
            // Half the bar: it is drawn 2.4 m long across the stop's facing direction.
            const Vec3 r = o->right() * 1.2f;
            svg << "<line x1=\"" << num(d.x(p - r)) << "\" y1=\"" << num(d.y(p - r)) << "\" x2=\"" << num(d.x(p + r))
                << "\" y2=\"" << num(d.y(p + r)) << "\" stroke=\"#c0392b\" stroke-width=\"" << num(std::max(3.0f, d.k() * 0.6f))
                << "\"/>\n<text x=\"" << num(d.x(p) + 6) << "\" y=\"" << num(d.y(p) - 6)
                << "\" font-size=\"12\" fill=\"#c0392b\">" << escape(st.name) << "</text>\n";
        }
    }

    for (RailCar* c : cars) {
        const GameObject& o = c->object();
        const Vec3 p = o.position();
        Vec3 f = o.forward();
        f.y = 0;
        // Flattened and made unit length again, so a car on a slope keeps its full length on the
        // map. One pointing straight up or down has no heading left and is drawn along z.
        f = glm::length(f) > 1e-4f ? glm::normalize(f) : Vec3(0, 0, 1);
        // The level direction at right angles to f: for f = (0, 0, 1) it is (1, 0, 0).
        const Vec3 r(f.z, 0, -f.x);
        // The box is one and a half bogie spacings long, at least 2 m, and 1.4 m wide: a spacing
        // of 4 m gives half = 3, so 6 m.
        const float half = std::max(c->bogieSpacing * 0.75f, 1.0f), side = 0.7f;
        // Listed in order round the box; any other order would make the outline cross itself.
        const Vec3 corners[] = {p + f * half + r * side, p + f * half - r * side, p - f * half - r * side,
                                p - f * half + r * side};
        std::string pts;
        for (const Vec3& q : corners) pts += d.point(q) + " ";
        const bool railed = c->onRails();
        svg << "<polygon points=\"" << pts << "\" fill=\"" << (railed ? "#f4d03f" : "#e74c3c")
            << "\" stroke=\"#2c3e50\" stroke-width=\"1.5\"/>\n";
        // A line from the centre to the front edge shows which way the car faces.
        svg << "<line x1=\"" << num(d.x(p)) << "\" y1=\"" << num(d.y(p)) << "\" x2=\"" << num(d.x(p + f * half))
            << "\" y2=\"" << num(d.y(p + f * half)) << "\" stroke=\"#2c3e50\" stroke-width=\"2\"/>\n";
        svg << "<text x=\"" << num(d.x(p)) << "\" y=\"" << num(d.y(p) - d.k() * 1.2f - 4)
            << "\" font-size=\"13\" font-weight=\"bold\" text-anchor=\"middle\" fill=\"#2c3e50\">" << escape(o.name())
            << (railed ? "" : " (off the rails)") << "</text>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}

// Returns 0 when the picture is written, 1 when the file cannot be written and 2 when the scene
// does not load.
int MapTool::run(const std::string& sceneName, const std::string& svgFile, int level) {
    EngineSettings settings;
    settings.headless = true;
    Engine engine(settings);
    ModuleRegistry::install(engine, {"physics"});
    if (level > 0) {
        // The level is chosen before the scene loads, so that it is already in place for the load
        // and the first frame. Without a chooser the run goes on with a warning.
        if (levelChooser()) levelChooser()(level);
        else std::fprintf(stderr, "--map: this build cannot choose a level; drawing the scene as loaded\n");
    }
    std::string error;
    if (!engine.loadSceneNow(sceneName, error)) {
        Log::dataError(error);
        return 2;
    }
    // One frame: the level set-up has placed the cars, and the rails have seated them.
    engine.frame(1.0f / 30.0f);
    std::string title = "scene " + sceneName;
    if (level > 0) title += ", level " + std::to_string(level);
    const std::string svg = svgOf(engine.scene(), title);
    if (!writeWholeFile(svgFile, svg, error)) {
        Log::dataError("--map: " + error);
        return 1;
    }
    return 0;
}

namespace {
// A wrong number of arguments returns 2, the same code as a scene that fails to load. The level
// arrives apart from the two arguments.
const bool registered = ModuleRegistry::addTool("map", [](const ToolArgs& a) {
    if (a.args.size() != 2) {
        Log::dataError("--map needs a scene name and an SVG file");
        return 2;
    }
    return MapTool::run(a.args[0], a.args[1], a.level);
});
}  // namespace

}  // namespace chuchu
