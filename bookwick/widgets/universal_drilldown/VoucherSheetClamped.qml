import QtQuick
import Velmora
import Velmora.Report

// A long text folded to three lines; a text past 160 characters offers "Read more" / "Show less".
Column {
    id: root
    property string text
    property bool folds: false
    property bool open: false
    spacing: 0

    VText {
        objectName: "clampedText"
        readonly property var style: AppTypography.caption(AppTypography.context, AppColors.ink)
        width: root.width
        text: root.text
        font.family: style.font.family
        font.weight: style.font.weight
        font.pixelSize: 14.5 * AppTypography.scale
        color: AppColors.ink
        lineHeight: style.lineHeight
        wrapMode: Text.Wrap
        maximumLineCount: root.open ? 100000 : 3
        elide: Text.ElideRight
    }
    OnbTextAction {
        objectName: "clampedToggle"
        visible: root.folds
        label: root.open ? "Show less" : "Read more"
        onTapped: root.open = !root.open
    }
}
