/*
 * Bakes level geometry into a Detour navigation mesh and answers nearest-point and path queries on
 * it. NavGeometry gathers triangles for the surface, plus upright prisms for solid insides and
 * doorways. Build rasterizes the triangles with Recast, cuts the solids, marks the doorways as an
 * area of their own and hands the result to Detour. FindDoorwayPolygons then notes which polygons
 * belong to which doorway, so that SetDoorwayOpen can change their flags, and the shared filter
 * makes both queries respect them.
 */
#include "engine/agents/NavMesh.h"

#ifdef LOCURA_NO_NAVIGATION
// A build without Recast/Detour (the browser build where Debian's source of them cannot be
// had): no mesh is ever built, so nothing below is reached; this completes the filter's type.
class dtQueryFilter {};
#else
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>
#endif

#include <algorithm>
#include <cmath>

namespace locura {

#ifndef LOCURA_NO_NAVIGATION
namespace {

constexpr unsigned short kWalkFlag = 1;
// Added to kWalkFlag when a door closes; the filter excludes it, and in Detour an excluded flag
// wins over an included one.
constexpr unsigned short kClosedDoorFlag = 2;
// Must differ from both RC_NULL_AREA and RC_WALKABLE_AREA: Recast does not merge different areas
// into one region, which is what gives a doorway its own polygons.
constexpr unsigned char kDoorwayArea = 1;
// Detour accepts no more than six vertices per polygon, so a higher value makes
// dtCreateNavMeshData fail.
constexpr int kVertsPerPoly = 6;

/// Frees every Recast intermediate on every way out of the build.
struct RecastBuild {
    rcContext context{false};
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* poly = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    ~RecastBuild() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(poly);
        rcFreePolyMeshDetail(detail);
    }
};

// Converts world units into the whole cells Recast counts in, rounding against the agent: height
// and radius up, climb down. With cells 0.3 wide and 0.2 high, a radius of 0.4 becomes 2 cells, a
// height of 1.7 becomes 9 and a climb of 0.5 becomes 2.
rcConfig MakeConfig(const NavBuildSettings& s, const float* bmin, const float* bmax) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas are counted in cells, so these limits cover more ground when cellSize grows.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = kVertsPerPoly;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

/// Gives the spans of the compact heightfield inside a prism, between two heights, an area.
void MarkPrism(rcContext& context, const NavGeometry::Solid& prism, float low, float high, unsigned char area,
               rcCompactHeightfield& compact) {
    float verts[12];
    for (int i = 0; i < 4; ++i) {
        verts[i * 3] = prism.corners[i].x;
        // Corners are 2D, with world z kept in their y.
        verts[i * 3 + 1] = prism.bottom;
        verts[i * 3 + 2] = prism.corners[i].y;
    }
    // Recast takes the height range from low and high, not from the vertices, and leaves spans
    // that are already no ground as they are.
    rcMarkConvexPolyArea(&context, verts, 4, low, high, area, compact);
}

/// Floors inside solids are no ground; the top of a solid stays (it lies just above the cut).
void CutSolids(rcContext& context, const std::vector<NavGeometry::Solid>& solids, float cellHeight,
               rcCompactHeightfield& compact) {
    // For a box from 0 to 1 with cells 0.2 high, floors between -0.2 and 0.6 are cut and the top
    // at 1 stays walkable.
    for (const NavGeometry::Solid& solid : solids)
        MarkPrism(context, solid, solid.bottom - cellHeight, solid.top - 2 * cellHeight, RC_NULL_AREA, compact);
}

/// The footprint grown by `pad` on every side: a leaf is thinner than a cell, and the
/// doorway must reach past the door's thickness to the floor agents stand on either side.
NavGeometry::Solid Grown(const NavGeometry::Solid& s, float pad) {
    NavGeometry::Solid out = s;
    const glm::vec2 c = (s.corners[0] + s.corners[1] + s.corners[2] + s.corners[3]) * 0.25f;
    const glm::vec2 u = s.corners[1] - s.corners[0], v = s.corners[3] - s.corners[0];
    // An edge without length has no direction to normalize, so a world axis stands in for it.
    const glm::vec2 ud = glm::length(u) > 1e-6f ? glm::normalize(u) : glm::vec2(1, 0);
    const glm::vec2 vd = glm::length(v) > 1e-6f ? glm::normalize(v) : glm::vec2(0, 1);
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 d = s.corners[i] - c;
        // Each corner moves outward by pad along both edge directions, so each side grows by twice
        // the pad: a leaf of 1.0 by 0.1 with a pad of 0.9 becomes 2.8 by 1.9.
        out.corners[i] += pad * ((glm::dot(d, ud) < 0 ? -1.0f : 1.0f) * ud + (glm::dot(d, vd) < 0 ? -1.0f : 1.0f) * vd);
    }
    return out;
}

// A point is inside a convex footprint when it lies on the same side of all four edges. Only the
// agreement of signs counts, so corners may run either way round, as they do after a mirrored
// matrix. A point on an edge's line is not judged by that edge.
bool Inside(const NavGeometry::Solid& s, const glm::vec2& p) {
    bool sign = false, first = true;
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 a = s.corners[i], b = s.corners[(i + 1) % 4];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (std::abs(cross) < 1e-7f) continue;
        if (first) sign = cross > 0, first = false;
        else if ((cross > 0) != sign) return false;
    }
    return true;
}

void MarkDoorways(rcContext& context, const std::vector<NavGeometry::Solid>& doorways, float climb,
                  rcCompactHeightfield& compact) {
    // Starts one climb below the leaf, so that floor slightly lower than the door's bottom is
    // still marked.
    for (const NavGeometry::Solid& d : doorways) MarkPrism(context, d, d.bottom - climb, d.top, kDoorwayArea, compact);
}

} // namespace
#endif

namespace {

// The matrix's second column is the box's local up axis in the world. Turning about Y leaves it
// vertical; so does turning the box upside down, which Prism allows for.
bool IsUpright(const glm::mat4& m) {
    const glm::vec3 up = glm::vec3(m[1]);
    return std::abs(up.x) < 1e-4f && std::abs(up.z) < 1e-4f;
}

/// The footprint and height range of an upright box over the unit cube.
NavGeometry::Solid Prism(const glm::mat4& m) {
    NavGeometry::Solid solid;
    // The corners go round the footprint. Grown needs 1 and 3 to be the neighbours of 0, and
    // Inside needs each corner to be followed by the next along the edge.
    const glm::vec2 footprint[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 v = glm::vec3(m * glm::vec4(footprint[i].x, -0.5f, footprint[i].y, 1));
        solid.corners[i] = {v.x, v.z};
    }
    const float y0 = (m * glm::vec4(0, -0.5f, 0, 1)).y, y1 = (m * glm::vec4(0, 0.5f, 0, 1)).y;
    solid.bottom = std::min(y0, y1);
    solid.top = std::max(y0, y1);
    return solid;
}

} // namespace

// A tilted leaf is refused and adds nothing. The order of accepted calls gives the doorway index
// that SetDoorwayOpen and DoorwayPolygonCount take, so a caller must not count a refused one.
bool NavGeometry::AddDoorway(const glm::mat4& m) {
    if (!IsUpright(m)) return false;
    doorways.push_back(Prism(m));
    return true;
}

// The winding is kept as given: Recast treats a triangle as ground only if its normal points up,
// so a floor wound the other way is not walkable.
void NavGeometry::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    triangles.insert(triangles.end(), {base, base + 1, base + 2});
}

void NavGeometry::AddBox(const glm::mat4& m) {
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the sides of x, y and z: corner 5 is +x, -y, +z, and the top face
        // is made of 2, 3, 6 and 7, the corners with bit 2 set. kFaces depends on this numbering.
        glm::vec4 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f, 1);
        vertices.push_back(glm::vec3(m * corner));
    }
    // Counter-clockwise seen from outside, so Recast's slope test sees the top as walkable.
    static constexpr int kFaces[12][3] = {{2, 6, 7}, {2, 7, 3}, {0, 1, 5}, {0, 5, 4}, {0, 4, 6}, {0, 6, 2},
                                          {1, 3, 7}, {1, 7, 5}, {4, 5, 7}, {4, 7, 6}, {0, 2, 3}, {0, 3, 1}};
    // Upright (turned about Y at most): its inside is a prism over its footprint.
    if (IsUpright(m)) solids.push_back(Prism(m));
    // A mirrored matrix turns every face inside out; swap the winding back.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
    for (const auto& f : kFaces) {
        if (mirrored) triangles.insert(triangles.end(), {base + f[0], base + f[2], base + f[1]});
        else triangles.insert(triangles.end(), {base + f[0], base + f[1], base + f[2]});
    }
}

NavMesh::~NavMesh() {
#ifdef LOCURA_NO_NAVIGATION
    (void)query;
#else
    // The query refers to the mesh, so it goes first. Either may be null when Build gave up
    // halfway; Detour's free functions accept that.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
#endif
}

std::unique_ptr<NavMesh> NavMesh::Build(const NavGeometry& geometry, const NavBuildSettings& settings,
                                        std::string& why) {
    // The comma expression stores the reason and then returns null; the later failures do the
    // same. On success why is left untouched.
    if (geometry.Empty()) return why = "no static colliders", nullptr;
#ifdef LOCURA_NO_NAVIGATION
    (void)settings;
    return why = "this build has no navigation library (Recast/Detour)", nullptr;
#else
    // Cell sizes are divisors in MakeConfig, so zero has to be stopped here.
    if (settings.cellSize <= 0 || settings.cellHeight <= 0 || settings.agentRadius < 0 || settings.agentHeight <= 0)
        return why = "cell sizes and agent height must be above 0", nullptr;
    // Recast reads a flat float array, which relies on glm::vec3 being three packed floats.
    const float* verts = &geometry.vertices[0].x;
    const int nverts = static_cast<int>(geometry.vertices.size());
    const int ntris = static_cast<int>(geometry.triangles.size() / 3);
    float bmin[3], bmax[3];
    rcCalcBounds(verts, nverts, bmin, bmax);
    rcConfig cfg = MakeConfig(settings, bmin, bmax);

    RecastBuild b;
    if (!rcCreateHeightfield(&b.context, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return why = "the level is too large for one mesh", nullptr;
    // Zero is Recast's null area. The marking call below writes only the triangles that are flat
    // enough, so the others must already hold it.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    rcMarkWalkableTriangles(&b.context, cfg.walkableSlopeAngle, verts, nverts, geometry.triangles.data(), ntris,
                            areas.data());
    if (!rcRasterizeTriangles(&b.context, verts, nverts, geometry.triangles.data(), areas.data(), ntris, *b.solid,
                              cfg.walkableClimb))
        return why = "rasterizing failed", nullptr;
    // This filter can make spans walkable again, so it has to run before the ledge filter, whose
    // result it would otherwise undo.
    rcFilterLowHangingWalkableObstacles(&b.context, cfg.walkableClimb, *b.solid);
    rcFilterLedgeSpans(&b.context, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
    rcFilterWalkableLowHeightSpans(&b.context, cfg.walkableHeight, *b.solid);
    if (!rcBuildCompactHeightfield(&b.context, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.compact) ||
        !rcErodeWalkableArea(&b.context, cfg.walkableRadius, *b.compact))
        return why = "a build step failed", nullptr;
    // Cutting after the erosion removes the insides without widening the margin already taken off
    // around walls. Cutting before the doorways are marked keeps a doorway from claiming floor
    // inside a wall.
    CutSolids(b.context, geometry.solids, cfg.ch, *b.compact);
    std::vector<NavGeometry::Solid> doorways;
    // With a radius of 0.3 and cells of 0.3 the pad is 0.9. The grown footprints are kept because
    // FindDoorwayPolygons must test against the same shapes that were marked.
    for (const NavGeometry::Solid& d : geometry.doorways) doorways.push_back(Grown(d, settings.agentRadius + 2 * cfg.cs));
    MarkDoorways(b.context, doorways, settings.agentClimb, *b.compact);
    // Each step reads what the one before it wrote, and the chain stops at the first failure.
    if (!rcBuildDistanceField(&b.context, *b.compact) ||
        !rcBuildRegions(&b.context, *b.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea) ||
        !rcBuildContours(&b.context, *b.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.contours) ||
        !rcBuildPolyMesh(&b.context, *b.contours, cfg.maxVertsPerPoly, *b.poly) ||
        !rcBuildPolyMeshDetail(&b.context, *b.poly, *b.compact, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *b.detail))
        return why = "a build step failed", nullptr;
    if (b.poly->npolys == 0) return why = "no walkable ground", nullptr;
    // Recast leaves the flags at zero, and a polygon without kWalkFlag would never pass the
    // filter. Doorways get the same flag, so each one counts as open until SetDoorwayOpen closes
    // it.
    for (int i = 0; i < b.poly->npolys; ++i)
        if (b.poly->areas[i] == RC_WALKABLE_AREA || b.poly->areas[i] == kDoorwayArea) b.poly->flags[i] = kWalkFlag;

    dtNavMeshCreateParams params{};
    params.verts = b.poly->verts;
    params.vertCount = b.poly->nverts;
    params.polys = b.poly->polys;
    params.polyAreas = b.poly->areas;
    params.polyFlags = b.poly->flags;
    params.polyCount = b.poly->npolys;
    params.nvp = b.poly->nvp;
    params.detailMeshes = b.detail->meshes;
    params.detailVerts = b.detail->verts;
    params.detailVertsCount = b.detail->nverts;
    params.detailTris = b.detail->tris;
    params.detailTriCount = b.detail->ntris;
    // Detour wants these three in world units, unlike the cell counts in cfg.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentClimb;
    rcVcopy(params.bmin, b.poly->bmin);
    rcVcopy(params.bmax, b.poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return why = "the mesh data could not be made", nullptr;

    std::unique_ptr<NavMesh> nav(new NavMesh());
    nav->settings = settings;
    nav->polygons = b.poly->npolys;
    nav->mesh = dtAllocNavMesh();
    // DT_TILE_FREE_DATA hands the buffer to the mesh, which frees it along with its tile. If no
    // mesh could be allocated, nothing has taken the buffer and it is freed here.
    if (!nav->mesh || dtStatusFailed(nav->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        if (!nav->mesh) dtFree(data);
        return why = "the mesh could not be set up", nullptr;
    }
    nav->query = dtAllocNavMeshQuery();
    // 2048 is the number of nodes one search may use; a search that runs out of them ends in a
    // partial path.
    if (!nav->query || dtStatusFailed(nav->query->init(nav->mesh, 2048))) return why = "the query could not be set up", nullptr;
    nav->filter = std::make_unique<dtQueryFilter>();
    ApplyWalkFilter(*nav->filter);
    // Needs the finished mesh, since it reads polygons and their references from the tiles.
    nav->FindDoorwayPolygons(doorways);
    return nav;
#endif
}

#ifdef LOCURA_NO_NAVIGATION
void NavMesh::ApplyWalkFilter(dtQueryFilter&) {}

void NavMesh::FindDoorwayPolygons(const std::vector<NavGeometry::Solid>&) {}

void NavMesh::SetDoorwayOpen(int, bool) {}
#else
void NavMesh::ApplyWalkFilter(dtQueryFilter& f) {
    f.setIncludeFlags(kWalkFlag);
    f.setExcludeFlags(kClosedDoorFlag);
}

void NavMesh::FindDoorwayPolygons(const std::vector<NavGeometry::Solid>& marked) {
    // Every doorway gets a list, even if it stays empty, so indices match the order in which
    // doorways were added.
    doorways.assign(marked.size(), {});
    const dtNavMesh& m = *mesh;
    for (int t = 0; t < m.getMaxTiles(); ++t) {
        const dtMeshTile* tile = m.getTile(t);
        // Unused tile slots have no header.
        if (!tile || !tile->header) continue;
        const dtPolyRef base = m.getPolyRefBase(tile);
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            if (poly.getArea() != kDoorwayArea || poly.vertCount == 0) continue;
            // Polygons are convex, so the average of their corners lies within them and can stand
            // for the whole polygon.
            glm::vec2 centre(0);
            for (int k = 0; k < poly.vertCount; ++k) {
                const float* v = &tile->verts[poly.verts[k] * 3];
                centre += glm::vec2(v[0], v[2]);
            }
            centre /= static_cast<float>(poly.vertCount);
            for (size_t d = 0; d < marked.size(); ++d) {
                if (!Inside(marked[d], centre)) continue;
                doorways[d].push_back(base | static_cast<dtPolyRef>(i));
                // Where grown footprints overlap, the first doorway takes the polygon, so no
                // polygon is switched by two doors.
                break;
            }
        }
    }
}

void NavMesh::SetDoorwayOpen(int doorway, bool open) {
    if (doorway < 0 || doorway >= DoorwayCount()) return;
    // Replaces the whole flag set instead of toggling a bit, so repeated calls do no harm: open is
    // 1, closed is 1 | 2 = 3. An index out of range, or a doorway without polygons, changes
    // nothing.
    for (unsigned long long ref : doorways[static_cast<size_t>(doorway)])
        mesh->setPolyFlags(static_cast<dtPolyRef>(ref), open ? kWalkFlag : kWalkFlag | kClosedDoorFlag);
}
#endif

// Zero for a known doorway means that no polygon was matched to it, so opening or closing it has
// no effect on paths.
int NavMesh::DoorwayPolygonCount(int doorway) const {
    if (doorway < 0 || doorway >= DoorwayCount()) return 0;
    return static_cast<int>(doorways[static_cast<size_t>(doorway)].size());
}

bool NavMesh::NearestPoint(const glm::vec3& point, glm::vec3& out, float reach) const {
#ifdef LOCURA_NO_NAVIGATION
    (void)point, (void)out, (void)reach;
    return false;
#else
    const float extents[3] = {reach, reach, reach};
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success even when it finds nothing and leaves the reference at 0, so both are
    // checked.
    if (dtStatusFailed(query->findNearestPoly(&point.x, extents, filter.get(), &ref, nearest)) || !ref) return false;
    // Detour picks polygons by their bounding boxes: the nearest point may still lie further out.
    const glm::vec3 found(nearest[0], nearest[1], nearest[2]);
    const glm::vec3 d = glm::abs(found - point);
    // The limit holds per axis, not for the straight distance: with a reach of 2, a point 1.9 away
    // in both x and z is accepted. On failure out keeps its old value.
    if (d.x > reach || d.y > reach || d.z > reach) return false;
    out = found;
    return true;
#endif
}

// True means the corners lead all the way to the polygon nearest the goal. False with corners is a
// partial path, for instance up to a closed door; false without corners means that no path was
// found at all.
bool NavMesh::FindPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const {
    corners.clear();
#ifdef LOCURA_NO_NAVIGATION
    (void)from, (void)to;
    return false;
#else
    // Both ends are snapped to the mesh within a box reaching 2 units each way, so the path starts
    // and ends on the mesh, not exactly at the given points.
    const float extents[3] = {2, 2, 2};
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    query->findNearestPoly(&from.x, extents, filter.get(), &startRef, start);
    query->findNearestPoly(&to.x, extents, filter.get(), &endRef, end);
    if (!startRef || !endRef) return false;
    dtPolyRef path[kMaxPathPolygons];
    int count = 0;
    if (dtStatusFailed(query->findPath(startRef, endRef, start, end, filter.get(), path, &count, kMaxPathPolygons)) ||
        count == 0)
        return false;
    // Detour also succeeds when it only gets close, or when the path outgrows the array; the last
    // polygon tells these cases from a full path.
    bool reached = path[count - 1] == endRef;
    float target[3];
    rcVcopy(target, end);
    // A partial path ends at the nearest point of its last polygon.
    if (!reached) query->closestPointOnPoly(path[count - 1], end, target, nullptr);
    float straight[kMaxPathPolygons * 3];
    int ncorners = 0;
    if (dtStatusFailed(query->findStraightPath(start, target, path, count, straight, nullptr, nullptr, &ncorners,
                                               kMaxPathPolygons)))
        return false;
    // The first corner is the snapped start itself, not the first turn.
    for (int i = 0; i < ncorners; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return reached;
#endif
}

} // namespace locura
