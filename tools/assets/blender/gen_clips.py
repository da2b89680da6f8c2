# Writes the 29 motion clip files: each holds the rig, a plain body skinned to it and one clip,
# "Armature|mixamo.com", keyed on every bone at 30 frames a second.
# Run: PYTHONHASHSEED=0 blender -b --factory-startup --python gen_clips.py -- <repository root>
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bodies  # noqa: E402
import clips  # noqa: E402
import meshkit as mk  # noqa: E402
import posekit  # noqa: E402
import rig  # noqa: E402


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    root = os.path.abspath(argv[0] if argv else os.path.join(os.path.dirname(__file__), "..", "..", ".."))
    only = [s for s in os.environ.get("VANTREL_ONLY", "").split(",") if s]
    for entry in clips.CLIPS:
        name = os.path.splitext(os.path.basename(entry["file"]))[0]
        if only and name not in only:
            continue
        scene = mk.reset_scene(30)
        arm = rig.build_armature(rig.GENERIC)
        bodies.build_joints_body(arm, bodies.Figure(rig.GENERIC, bulk=1.05, chest=1.05, segs=6))
        posekit.bake(arm, entry["fn"], entry["length"])
        scene.frame_start = 0
        scene.frame_end = int(round(entry["length"] * 30))
        out = os.path.join(root, entry["file"])
        os.makedirs(os.path.dirname(out), exist_ok=True)
        mk.export_fbx(out, animated=True)
        print("clip", name, entry["length"])


main()
