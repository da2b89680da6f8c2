# Meshes from primitives: each part is a sphere, tapered tube or box placed in the rig's space,
# weighted to its bone (a limb's end nearest its parent blends into the parent bone), coloured by a
# UV point in a cell of its surface's texture atlas. Parts of one named mesh are joined into a single
# object whose faces are sorted by surface, so the importer sees the surfaces in slot order.
import datetime
import math

import bmesh
import bpy
from mathutils import Matrix, Vector

ATLAS_CELLS = 4  # a surface texture is a 4 x 4 grid of flat colour cells


def cell_uv(cell):
    cx, cy = cell % ATLAS_CELLS, cell // ATLAS_CELLS
    return ((cx + 0.5) / ATLAS_CELLS, 1.0 - (cy + 0.5) / ATLAS_CELLS)


def _frame(a, b):
    """A matrix whose z axis runs from a to b, origin at the midpoint."""
    a, b = Vector(a), Vector(b)
    d = b - a
    z = d.normalized()
    helper = Vector((0, 0, 1)) if abs(z.z) < 0.9 else Vector((0, 1, 0))
    x = helper.cross(z).normalized()
    y = z.cross(x)
    m = Matrix((x, y, z)).transposed().to_4x4()
    m.translation = (a + b) * 0.5
    return m, d.length


class Part:
    def __init__(self, verts, faces, surface, cell, weights):
        self.verts = verts
        self.faces = faces
        self.surface = surface
        self.cell = cell
        self.weights = weights  # function(point) -> [(bone, weight)]


def _take(bm):
    bm.verts.index_update()
    verts = [v.co.copy() for v in bm.verts]
    faces = [[v.index for v in f.verts] for f in bm.faces]
    bm.free()
    return verts, faces


def sphere(center, radii, segs=(12, 8), rot=None):
    """An ellipsoid of u segments around and v rings from pole to pole. Built here rather than with
    bmesh's sphere, whose vertex order changes from run to run."""
    nu, nv = segs
    m = Matrix.Diagonal((radii[0], radii[1], radii[2], 1.0))
    if rot is not None:
        m = rot.to_4x4() @ m
    m.translation = Vector(center)
    verts = [m @ Vector((0.0, 0.0, -1.0))]
    for j in range(1, nv):
        th = math.pi * j / nv - math.pi / 2
        for i in range(nu):
            ph = 2 * math.pi * i / nu
            verts.append(m @ Vector((math.cos(th) * math.cos(ph), math.cos(th) * math.sin(ph), math.sin(th))))
    verts.append(m @ Vector((0.0, 0.0, 1.0)))
    top = len(verts) - 1
    ring = lambda j, i: 1 + (j - 1) * nu + (i % nu)
    faces = [[0, ring(1, i + 1), ring(1, i)] for i in range(nu)]
    for j in range(1, nv - 1):
        faces += [[ring(j, i), ring(j, i + 1), ring(j + 1, i + 1), ring(j + 1, i)] for i in range(nu)]
    faces += [[ring(nv - 1, i), ring(nv - 1, i + 1), top] for i in range(nu)]
    return verts, faces


def tube(a, b, r1, r2, segs=10, squash=(1.0, 1.0)):
    """Tapered tube from a (radius r1) to b (radius r2), closed at both ends."""
    bm = bmesh.new()
    m, length = _frame(a, b)
    # A point (radius 0) would leave a cap of coincident vertices, which Blender's mesh building
    # keeps or drops from run to run: a pointed end keeps a tiny radius.
    r1, r2 = max(r1, 0.0008), max(r2, 0.0008)
    bmesh.ops.create_cone(bm, cap_ends=True, segments=segs, radius1=r1, radius2=r2, depth=length)
    bm.transform(m @ Matrix.Diagonal((squash[0], squash[1], 1.0, 1.0)))
    return _take(bm)


def box(center, size, rot=None, taper=1.0):
    """Box of the given full size; taper < 1 narrows its top (+z) face in x and y."""
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    for v in bm.verts:
        if v.co.z > 0:
            v.co.x *= taper
            v.co.y *= taper
    m = Matrix.Diagonal((size[0], size[1], size[2], 1.0))
    if rot is not None:
        m = rot.to_4x4() @ m
    m.translation = Vector(center)
    bm.transform(m)
    return _take(bm)


def rigid(bone):
    return lambda p: [(bone, 1.0)]


def limb(bone, parent, head, tail, blend=0.18):
    """Wholly its bone, but the end within `blend` of the head shares weight with the parent."""
    head, tail = Vector(head), Vector(tail)
    axis = tail - head
    length2 = max(axis.length_squared, 1e-9)

    def f(p):
        t = (Vector(p) - head).dot(axis) / length2
        if parent is None or t >= blend:
            return [(bone, 1.0)]
        w = 0.5 + 0.5 * max(t, -blend) / blend
        w = min(max(w, 0.0), 1.0)
        return [(bone, w), (parent, 1.0 - w)] if w < 1.0 else [(bone, 1.0)]

    return f


class MeshBuilder:
    def __init__(self, name, surfaces):
        self.name = name
        self.surfaces = list(surfaces)  # material names by surface index
        self.parts = []

    def add(self, geom, surface, cell, weights):
        verts, faces = geom
        idx = self.surfaces.index(surface) if isinstance(surface, str) else surface
        self.parts.append(Part(verts, faces, idx, cell, weights))

    def build(self, armature, bone_names, smooth=True):
        # Faces in surface order, each surface's parts in the order they were added.
        order = sorted(range(len(self.parts)), key=lambda i: (self.parts[i].surface, i))
        used = {self.parts[i].surface for i in order}
        missing = [self.surfaces[s] for s in range(len(self.surfaces)) if s not in used]
        if missing:
            raise RuntimeError("%s: surfaces without faces: %s" % (self.name, missing))
        verts, faces, face_surface, face_cell, vweights = [], [], [], [], []
        for i in order:
            part = self.parts[i]
            base = len(verts)
            for v in part.verts:
                verts.append(tuple(v))
                vweights.append(part.weights(v))
            for f in part.faces:
                faces.append([base + k for k in f])
                face_surface.append(part.surface)
                face_cell.append(part.cell)
        mesh = bpy.data.meshes.new(self.name)
        mesh.from_pydata(verts, [], faces)
        for sname in self.surfaces:
            mat = bpy.data.materials.get(sname) or bpy.data.materials.new(sname)
            mesh.materials.append(mat)
        mesh.polygons.foreach_set("material_index", face_surface)
        mesh.polygons.foreach_set("use_smooth", [smooth] * len(faces))
        uv = mesh.uv_layers.new(name="UVMap")
        loop_uv = []
        for poly, cell in zip(mesh.polygons, face_cell):
            u, v = cell_uv(cell)
            loop_uv.extend((u, v) * poly.loop_total)
        uv.data.foreach_set("uv", loop_uv)
        mesh.update()
        # Smooth normals summed here in a fixed order: Blender's own sum runs on threads and may
        # differ in the last digit from run to run.
        acc = [Vector((0.0, 0.0, 0.0)) for _ in verts]
        vec = [Vector(v) for v in verts]
        for f in faces:
            a = vec[f[0]]
            for k in range(1, len(f) - 1):
                n = (vec[f[k]] - a).cross(vec[f[k + 1]] - a)
                for i in (f[0], f[k], f[k + 1]):
                    acc[i] += n
        normals = [tuple(round(c, 5) for c in (n.normalized() if n.length > 1e-12 else Vector((0, 0, 1)))) for n in acc]
        mesh.use_auto_smooth = True
        mesh.normals_split_custom_set_from_vertices(normals)
        _check_reach(self.name, armature, verts, vweights)
        obj = bpy.data.objects.new(self.name, mesh)
        bpy.context.scene.collection.objects.link(obj)
        groups = {b: obj.vertex_groups.new(name=b) for b in bone_names}
        for vi, ws in enumerate(vweights):
            for bone, w in ws:
                if w > 0.0:
                    groups[bone].add([vi], w, "REPLACE")
        obj.parent = armature
        mod = obj.modifiers.new("Armature", "ARMATURE")
        mod.object = armature
        return obj


MAX_REACH = 0.5  # metres from a bone's segment to any vertex it moves


def _check_reach(name, armature, verts, vweights):
    """No weight pulls a vertex from across the body: every weighted vertex lies near its bone."""
    seg = {b.name: (b.head_local, b.tail_local) for b in armature.data.bones}
    for v, ws in zip(verts, vweights):
        p = Vector(v)
        for bone, w in ws:
            a, b = seg[bone]
            ab = b - a
            t = max(0.0, min(1.0, (p - a).dot(ab) / max(ab.length_squared, 1e-9)))
            d = (a + ab * t - p).length
            if w > 0.0 and d > MAX_REACH:
                raise RuntimeError("%s: a vertex %.2f m from %s is weighted to it" % (name, d, bone))


class _FixedTime(datetime.datetime):
    @classmethod
    def now(cls, tz=None):
        return cls(2026, 1, 1, 0, 0, 0)


def _stable_hash(key):
    """Python's own string hash changes from run to run; the exporter makes object ids from it."""
    import hashlib
    return int.from_bytes(hashlib.sha1(repr(key).encode()).digest()[:8], "little", signed=True)


def export_fbx(path, animated):
    """FBX as the game's importer wants it (the options are explained in the project's notes)."""
    import io_scene_fbx.export_fbx_bin as fbx_bin
    import io_scene_fbx.fbx_utils as fbx_utils

    class _Stamp:
        datetime = _FixedTime

    fbx_bin.datetime = _Stamp  # no creation time stamp: a rerun writes the same bytes
    fbx_utils.hash = _stable_hash  # object ids from a hash that does not change between runs
    bpy.ops.export_scene.fbx(
        filepath=path,
        use_selection=False,
        object_types={"ARMATURE", "MESH"},
        apply_scale_options="FBX_SCALE_ALL",
        add_leaf_bones=False,
        use_armature_deform_only=True,
        mesh_smooth_type="OFF",
        use_mesh_modifiers=False,
        bake_anim=animated,
        bake_anim_use_all_actions=True,
        bake_anim_use_nla_strips=False,
        bake_anim_force_startend_keying=True,
        bake_anim_step=1.0,
        bake_anim_simplify_factor=0.0,
        path_mode="STRIP",
        embed_textures=False,
        axis_forward="-Z",
        axis_up="Y",
    )


def reset_scene(fps=30):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = fps
    scene.render.fps_base = 1.0
    return scene
