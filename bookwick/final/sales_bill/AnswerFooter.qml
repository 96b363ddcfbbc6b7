import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit

// A card's full-width tappable footer: a caption in the action style and a chevron.
Item {
    id: root
    property string label
    signal tapped()
    width: parent ? parent.width : 0
    height: caption.implicitHeight + 24
    VText {
        id: caption
        x: 16
        width: parent.width - 56
        anchors.verticalCenter: parent.verticalCenter
        readonly property var style: AppTypography.reportAction(AppTypography.context, AppColors.accent)
        text: root.label
        font: style.font; color: style.color; wrapMode: Text.Wrap
    }
    QbGlyph { kind: "open"; width: 16; height: 16; anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter }
    VTapArea { radius: 12; Accessible.name: root.label; onTapped: root.tapped() }
}
