import QtQuick
import Velmora
import Velmora.Report

// A voucher state pill: "● " and the label in the tone's ink on the tone's tint, fully rounded.
Rectangle {
    id: root
    property string label
    property string tone: "neutral"
    readonly property color ink: tone === "positive" ? AppColors.gainInk
                               : tone === "progress" ? AppColors.progressInk
                               : tone === "danger" ? AppColors.dangerInk
                               : AppColors.ink
    readonly property color tint: tone === "positive" ? AppColors.gainFill
                                : tone === "progress" ? AppColors.progressTint
                                : tone === "danger" ? Qt.rgba(AppColors.dangerInk.r, AppColors.dangerInk.g,
                                                              AppColors.dangerInk.b, 0.12)
                                : AppColors.track
    implicitWidth: Math.min(word.implicitWidth + 22, parent ? parent.width : word.implicitWidth + 22)
    implicitHeight: word.implicitHeight + 10
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: tint
    StyledText {
        id: word
        objectName: "sheetPillLabel"
        role: "chip"
        tint: root.ink
        x: 11
        y: 5
        width: root.width - 22
        text: "● " + root.label
        color: root.ink
        elide: Text.ElideRight
    }
}
