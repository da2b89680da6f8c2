# What each roster figure wears: its proportions, the colours of each surface's texture atlas (cells
# of a 4 x 4 grid), and which surface and cell each body region, face feature and hair piece takes.
# Plain data: the model generator reads it inside Blender.

SKIN_LIGHT = (246, 210, 182)
SKIN_WARM = (236, 190, 158)
SKIN_DEEP = (190, 138, 104)
WHITE = (250, 250, 248)
INK_BLACK = (24, 20, 28)

FACE_NAMES = ["N00_000_00_FaceMouth_00_FACE", "N00_000_00_EyeIris_00_EYE", "N00_000_00_EyeHighlight_00_EYE",
              "N00_000_00_Face_00_SKIN", "N00_000_00_EyeWhite_00_EYE", "N00_000_00_FaceBrow_00_FACE",
              "N00_000_00_FaceEyeline_00_FACE"]


def _seven_face(skin, iris, brow, mouth):
    """Textures and feature cells of the seven-surface face."""
    tex = {
        FACE_NAMES[0]: [mouth, (120, 40, 48)],
        FACE_NAMES[1]: [iris, tuple(max(0, c - 50) for c in iris)],
        FACE_NAMES[2]: [WHITE],
        FACE_NAMES[3]: [skin, tuple(max(0, c - 24) for c in skin)],
        FACE_NAMES[4]: [WHITE],
        FACE_NAMES[5]: [brow],
        FACE_NAMES[6]: [INK_BLACK],
    }
    cells = {"mouth": (0, 0), "iris": (1, 0), "highlight": (2, 0), "skin": (3, 0), "eyewhite": (4, 0),
             "brow": (5, 0), "eyeline": (6, 0)}
    return tex, cells


def _nova():
    body = "N00_000_00_Body_00_SKIN"
    face = "N00_000_00_FaceMouth_00_FACE"
    hair = "N00_000_Hair_00_HAIR"
    tex = {
        # skin, jacket, trim, trousers, shoes, sash, gloves, soles
        body: [SKIN_LIGHT, (236, 234, 226), (40, 56, 104), (40, 46, 72), (232, 232, 238), (200, 40, 48),
               (34, 34, 42), (70, 70, 80)],
        face: [SKIN_LIGHT, WHITE, (52, 96, 190), WHITE, INK_BLACK, (46, 36, 44), (186, 84, 88)],
        hair: [(34, 36, 60), (200, 40, 48)],
    }
    B = lambda cell: ("Body", 0, cell)
    regions = {
        "pelvis": B(3), "abdomen": B(1), "belly": B(1), "chest": B(1), "neck": B(0), "clavicle": B(1),
        "shoulder": B(1), "upperarm": B(1), "elbow": B(2), "forearm": B(0), "wrist": B(6), "hand": B(6),
        "finger": B(6), "hipjoint": B(3), "thigh": B(3), "knee": B(3), "shin": B(3), "ankle": B(4),
        "foot": B(4), "toe": B(4),
        "belt": B(5), "collar": B(2), "tails": B(1), "cuffs": B(2), "sash": B(5), "soles": B(7),
    }
    F = lambda cell: ("Face", 0, cell)
    features = {"skin": F(0), "eyewhite": F(1), "iris": F(2), "highlight": F(3), "eyeline": F(4), "brow": F(5),
                "mouth": F(6)}
    hair_pieces = {"cap": ("Hair", 0, 0), "tie": ("Hair", 0, 1)}
    return dict(props=dict(hip=0.95, shoulder=0.17, grip=(-80, -108, 0, 0)), bulk=1.0, chest=1.0, limbs=0.95, head=1.04,
                surfaces={"Body": [body], "Face": [face], "Hair": [hair]}, textures=tex, regions=regions,
                features=features, hair_pieces=hair_pieces, hair_style="nova", body_albedo=body, face_albedo=face)


def _kid():
    skin, top, sleeve, hood, hairback, shorts, straps, shoes = [
        "N00_000_00_Body_00_SKIN", "N00_007_01_Tops_01_CLOTH_01", "N00_005_01_Tops_01_CLOTH",
        "N00_007_01_Tops_01_CLOTH_02", "N00_000_00_HairBack_00_HAIR", "N00_010_01_Onepiece_00_CLOTH_01",
        "N00_010_01_Onepiece_00_CLOTH_02", "N00_004_01_Shoes_01_CLOTH"]
    hair = ["N00_000_Hair_00_HAIR_01", "N00_000_Hair_00_HAIR_02", "N00_000_Hair_00_HAIR_03", "N00_000_Hair_00_HAIR_04"]
    face_tex, face_cells = _seven_face(SKIN_WARM, (48, 160, 96), (150, 70, 30), (190, 80, 80))
    tex = {
        skin: [SKIN_WARM],
        top: [(252, 178, 36), (224, 140, 20)],
        sleeve: [(244, 244, 240), (52, 150, 190)],
        hood: [(52, 150, 190)],
        hairback: [(236, 112, 40)],
        shorts: [(40, 108, 150)],
        straps: [(30, 40, 62), (200, 200, 210)],
        shoes: [(222, 52, 52), WHITE],
        hair[0]: [(236, 112, 40)],
        hair[1]: [(248, 142, 52)],
        hair[2]: [(226, 96, 34)],
        hair[3]: [(210, 86, 30)],
    }
    tex.update(face_tex)
    B = lambda name, cell=0: ("Body", name, cell)
    regions = {
        "pelvis": B(shorts), "abdomen": B(top), "belly": B(top), "chest": B(top), "neck": B(skin),
        "clavicle": B(top), "shoulder": B(sleeve), "upperarm": B(sleeve), "elbow": B(sleeve), "forearm": B(sleeve),
        "wrist": B(sleeve, 1), "hand": B(skin), "finger": B(skin), "hipjoint": B(shorts), "thigh": B(shorts),
        "knee": B(skin), "shin": B(skin), "ankle": B(straps, 1), "foot": B(shoes), "toe": B(shoes),
        "belt": B(straps), "hood": B(hood), "hairback": B(hairback), "pocket": B(top, 1), "soles": B(shoes, 1),
        "cuffs": B(sleeve, 1),
    }
    features = {k: ("Face", FACE_NAMES[s], c) for k, (s, c) in face_cells.items()}
    hair_pieces = {"cap": ("Hair", hair[0], 0), "spikes": ("Hair", hair[1], 0), "bangs": ("Hair", hair[2], 0),
                   "locks": ("Hair", hair[3], 0)}
    return dict(props=dict(hip=0.74, shoulder=0.13, hip_width=0.075, torso=0.8, arm=0.8, hand=0.85, head=1.0,
                           grip=(40, 0, 0, 0)),
                bulk=0.84, chest=0.95, limbs=0.92, head=1.2,
                surfaces={"Body": [skin, top, sleeve, hood, hairback, shorts, straps, shoes], "Face": list(FACE_NAMES),
                          "Hair": hair},
                textures=tex, regions=regions, features=features, hair_pieces=hair_pieces, hair_style="kid",
                body_albedo=skin, face_albedo=FACE_NAMES[3])


def _ryker():
    skin, boots, trousers, coat = ["N00_000_00_Body_00_SKIN", "N00_006_01_Shoes_01_CLOTH",
                                   "N00_001_02_Bottoms_01_CLOTH", "N00_007_03_Tops_01_CLOTH"]
    hair = "N00_000_Hair_00_HAIR"
    face_tex, face_cells = _seven_face(SKIN_DEEP, (130, 44, 40), (40, 34, 34), (140, 72, 66))
    tex = {
        skin: [SKIN_DEEP],
        boots: [(46, 40, 36), (90, 84, 80)],
        trousers: [(28, 28, 32), (52, 52, 58)],
        coat: [(18, 18, 22), (64, 64, 72), (150, 150, 160), (120, 28, 32)],
        hair: [(222, 222, 228)],
    }
    tex.update(face_tex)
    B = lambda name, cell=0: ("Body", name, cell)
    regions = {
        "pelvis": B(trousers), "abdomen": B(coat), "belly": B(coat), "chest": B(coat), "neck": B(skin),
        "clavicle": B(coat), "shoulder": B(coat, 1), "upperarm": B(coat), "elbow": B(coat), "forearm": B(coat),
        "wrist": B(coat, 1), "hand": B(skin), "finger": B(skin), "hipjoint": B(trousers), "thigh": B(trousers),
        "knee": B(trousers, 1), "shin": B(trousers), "ankle": B(boots), "foot": B(boots), "toe": B(boots),
        "belt": B(coat, 2), "collar": B(coat, 1), "tails": B(coat), "pads": B(coat, 1), "cuffs": B(coat, 3),
        "soles": B(boots, 1),
    }
    features = {k: ("Face", FACE_NAMES[s], c) for k, (s, c) in face_cells.items()}
    hair_pieces = {"cap": ("Hair", hair, 0)}
    return dict(props=dict(hip=1.0, shoulder=0.215, hip_width=0.1, torso=1.08, arm=1.04, hand=1.12, head=1.0,
                           grip=(40, 0, 0, 0)),
                bulk=1.28, chest=1.15, limbs=1.1, head=1.0,
                surfaces={"Body": [skin, boots, trousers, coat], "Face": list(FACE_NAMES), "Hair": [hair]},
                textures=tex, regions=regions, features=features, hair_pieces=hair_pieces, hair_style="ryker",
                body_albedo=skin, face_albedo=FACE_NAMES[3])


CHARACTERS = {"nova": _nova(), "kid": _kid(), "ryker": _ryker()}
