/*
 * Maps tag codes to the names used in messages and tells which tags define a character. TagName
 * switches over every code in TagCode and gives "Unknown" to all the rest. DefinesCharacter lists
 * the tags that return true and lets every other code, known or unknown, fall through to false.
 * Both take a raw 16-bit code, so a code read from a movie can be passed straight in without
 * checking it first.
 */
#include "movie/swf/tag_codes.h"

namespace kestrova::swf {

const char* TagName(uint16_t code) {
    // A code with no enumerator is still cast to TagCode; it matches no case and falls through to
    // the "Unknown" return below.
    switch (static_cast<TagCode>(code)) {
    case TagCode::End: return "End";
    case TagCode::ShowFrame: return "ShowFrame";
    case TagCode::DefineShape: return "DefineShape";
    case TagCode::PlaceObject: return "PlaceObject";
    case TagCode::RemoveObject: return "RemoveObject";
    case TagCode::DefineBits: return "DefineBits";
    case TagCode::DefineButton: return "DefineButton";
    // Some names differ from their enumerators in capitals, as JPEGTables for JpegTables,
    // DefineBitsJPEG2 for DefineBitsJpeg2 and DoABC for DoAbc, so a name cannot be rebuilt from
    // the enumerator.
    case TagCode::JpegTables: return "JPEGTables";
    case TagCode::SetBackgroundColor: return "SetBackgroundColor";
    case TagCode::DefineFont: return "DefineFont";
    case TagCode::DefineText: return "DefineText";
    case TagCode::DoAction: return "DoAction";
    case TagCode::DefineFontInfo: return "DefineFontInfo";
    case TagCode::DefineSound: return "DefineSound";
    case TagCode::StartSound: return "StartSound";
    case TagCode::DefineButtonSound: return "DefineButtonSound";
    case TagCode::SoundStreamHead: return "SoundStreamHead";
    case TagCode::SoundStreamBlock: return "SoundStreamBlock";
    case TagCode::DefineBitsLossless: return "DefineBitsLossless";
    case TagCode::DefineBitsJpeg2: return "DefineBitsJPEG2";
    case TagCode::DefineShape2: return "DefineShape2";
    case TagCode::DefineButtonCxform: return "DefineButtonCxform";
    case TagCode::Protect: return "Protect";
    case TagCode::PlaceObject2: return "PlaceObject2";
    case TagCode::RemoveObject2: return "RemoveObject2";
    case TagCode::DefineShape3: return "DefineShape3";
    case TagCode::DefineText2: return "DefineText2";
    case TagCode::DefineButton2: return "DefineButton2";
    case TagCode::DefineBitsJpeg3: return "DefineBitsJPEG3";
    case TagCode::DefineBitsLossless2: return "DefineBitsLossless2";
    case TagCode::DefineEditText: return "DefineEditText";
    case TagCode::DefineSprite: return "DefineSprite";
    case TagCode::ProductInfo: return "ProductInfo";
    case TagCode::FrameLabel: return "FrameLabel";
    case TagCode::SoundStreamHead2: return "SoundStreamHead2";
    case TagCode::DefineMorphShape: return "DefineMorphShape";
    case TagCode::DefineFont2: return "DefineFont2";
    case TagCode::ExportAssets: return "ExportAssets";
    case TagCode::ImportAssets: return "ImportAssets";
    case TagCode::EnableDebugger: return "EnableDebugger";
    case TagCode::DoInitAction: return "DoInitAction";
    case TagCode::DefineVideoStream: return "DefineVideoStream";
    case TagCode::VideoFrame: return "VideoFrame";
    case TagCode::DefineFontInfo2: return "DefineFontInfo2";
    case TagCode::EnableDebugger2: return "EnableDebugger2";
    case TagCode::ScriptLimits: return "ScriptLimits";
    case TagCode::SetTabIndex: return "SetTabIndex";
    case TagCode::FileAttributes: return "FileAttributes";
    case TagCode::PlaceObject3: return "PlaceObject3";
    case TagCode::ImportAssets2: return "ImportAssets2";
    case TagCode::DefineFontAlignZones: return "DefineFontAlignZones";
    case TagCode::CsmTextSettings: return "CSMTextSettings";
    case TagCode::DefineFont3: return "DefineFont3";
    case TagCode::SymbolClass: return "SymbolClass";
    case TagCode::Metadata: return "Metadata";
    case TagCode::DefineScalingGrid: return "DefineScalingGrid";
    case TagCode::DoAbc: return "DoABC";
    case TagCode::DefineShape4: return "DefineShape4";
    case TagCode::DefineMorphShape2: return "DefineMorphShape2";
    case TagCode::DefineSceneAndFrameLabelData: return "DefineSceneAndFrameLabelData";
    case TagCode::DefineBinaryData: return "DefineBinaryData";
    case TagCode::DefineFontName: return "DefineFontName";
    case TagCode::StartSound2: return "StartSound2";
    case TagCode::DefineBitsJpeg4: return "DefineBitsJPEG4";
    case TagCode::DefineFont4: return "DefineFont4";
    }
    // Reached for every code outside the enum, so the returned name is never null.
    return "Unknown";
}

// Sounds, video streams and binary data count as definitions here, as well as shapes, bitmaps,
// fonts, texts, buttons, sprites and morph shapes.
bool DefinesCharacter(uint16_t code) {
    // Define-named tags missing from this list, such as DefineFontInfo, DefineButtonSound,
    // DefineButtonCxform, DefineScalingGrid, DefineFontAlignZones, DefineFontName and
    // DefineSceneAndFrameLabelData, return false.
    switch (static_cast<TagCode>(code)) {
    case TagCode::DefineShape:
    case TagCode::DefineBits:
    case TagCode::DefineButton:
    case TagCode::DefineFont:
    case TagCode::DefineText:
    case TagCode::DefineSound:
    case TagCode::DefineBitsLossless:
    case TagCode::DefineBitsJpeg2:
    case TagCode::DefineShape2:
    case TagCode::DefineShape3:
    case TagCode::DefineText2:
    case TagCode::DefineButton2:
    case TagCode::DefineBitsJpeg3:
    case TagCode::DefineBitsLossless2:
    case TagCode::DefineEditText:
    case TagCode::DefineSprite:
    case TagCode::DefineMorphShape:
    case TagCode::DefineFont2:
    case TagCode::DefineVideoStream:
    case TagCode::DefineFont3:
    case TagCode::DefineShape4:
    case TagCode::DefineMorphShape2:
    case TagCode::DefineBinaryData:
    case TagCode::DefineBitsJpeg4:
    case TagCode::DefineFont4:
        return true;
    // Every code not listed above returns false, so a definition tag added to TagCode counts only
    // once it is also added to this list.
    default:
        return false;
    }
}

}  // namespace kestrova::swf
