import QtQuick
import Velmora
import Velmora.Report

// The house text in one of the kit's styles, named by its role: `StyledText { role: "caption" }`
// stands for a style property and its font and colour bindings.
//   role: an AppTypography style's name; context (the app's theme unless told); tint, size, selected,
//   weight: the style's arguments where it takes them (undefined: the style's own).
VText {
    id: styled
    property string role: "caption"
    property var context: AppTypography.context
    property var tint: undefined
    property var size: undefined
    property var selected: undefined
    property int weight: Font.Normal
    readonly property var roleStyle: AppTypography.style(styled.role, styled.context, styled.tint, styled.size,
                                                      styled.selected, styled.weight)
    font: roleStyle.font
    color: roleStyle.color
}
