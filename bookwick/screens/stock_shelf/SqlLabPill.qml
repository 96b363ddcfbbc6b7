import QtQuick
import Velmora
import Velmora.SqlLab

// A pill of the stock shelf: a caption, a value and an icon glyph; a tap sends tapped() unless `busy`.
//   caption, value, glyph, accessibleName, busy, tapped().
Rectangle {
    id: pill
    property string caption: ""
    property string value: ""
    property string glyph: ""
    property string accessibleName: ""
    property bool busy: false
    signal tapped()
    readonly property real s: AppTypography.scale
    implicitHeight: Math.max(40, Math.max(captionText.implicitHeight, valueText.implicitHeight) + 14)
    implicitWidth: captionText.implicitWidth + valueText.implicitWidth + glyphText.implicitWidth + 40
    radius: height / 2
    color: AppColors.lightCard
    border.width: 1
    border.color: AppColors.lightBorder
    opacity: busy ? 0.6 : 1
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: pill.accessibleName
    Accessible.onPressAction: tap.tapped(null)
    Keys.onSpacePressed: tap.tapped(null)
    Keys.onReturnPressed: tap.tapped(null)

    VText {
        id: captionText
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        text: pill.caption
        color: AppColors.iconGrey
        font.pixelSize: 12.5 * pill.s
    }
    VText {
        id: valueText
        anchors.left: captionText.right
        anchors.leftMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, Math.min(implicitWidth, pill.width - 28 - captionText.implicitWidth - glyphText.implicitWidth - 12))
        text: pill.value
        color: AppColors.lightReportInk
        font.pixelSize: 12.5 * pill.s
        font.weight: Font.Bold
        elide: Text.ElideRight
    }
    VText {
        id: glyphText
        anchors.left: valueText.right
        anchors.leftMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: pill.glyph
        color: AppColors.iconGrey
        font.pixelSize: 12 * pill.s
    }
    VFocusRing { }
    TapHandler {
        id: tap
        onTapped: if (!pill.busy) pill.tapped()
    }
}
