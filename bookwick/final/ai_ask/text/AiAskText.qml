import QtQuick
import Velmora
import Velmora.Final.AiAskText

// An assistant text: the English text at once, the checked translation when one arrives under a language
// scope. Plain text always; `key` becomes the objectName.
VText {
    id: root
    property string english: ""
    property bool fromModel: false
    property string key: ""
    objectName: key
    wrapMode: Text.Wrap
    font.pixelSize: 15 * AppTypography.scale
    font.family: textState.fontFamily !== "" ? textState.fontFamily : "Inter"
    text: textState.shown

    AiAskTextState {
        id: textState
        target: root
        text: root.english
        fromModel: root.fromModel
    }
}
