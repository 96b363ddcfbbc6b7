pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report

// A label and its figure on one line, the figure right-aligned in the report figure style; stacked when the
// user's text scale makes 14-point text larger than 20 points. A row that opens something says so with " ›"
// and is tappable over its whole width.
//   label, sub (a line under the label), value, valueColor, opens, tapped().
Item {
    id: root
    property string label
    property string sub
    property string value
    property color valueColor: AppColors.ink
    property bool opens: false
    signal tapped()
    readonly property bool stacked: 14 * AppTypography.scale > 20 || width < 300
    width: parent ? parent.width : 360
    implicitHeight: Math.max(opens ? 44 : 0, (stacked ? labels.implicitHeight + figure.implicitHeight + 4
                                                      : Math.max(labels.implicitHeight, figure.implicitHeight)) + 8)
    activeFocusOnTab: opens
    Accessible.role: opens ? Accessible.Button : Accessible.StaticText
    Accessible.name: label + " " + value
    Keys.onReturnPressed: if (opens) root.tapped()
    Column {
        id: labels
        y: 4
        width: root.stacked ? root.width : root.width - figure.implicitWidth - 10
        StyledText { role: "reportBody"; width: parent.width; text: root.label; wrapMode: Text.Wrap }
        StyledText { role: "reportKicker"; width: parent.width; text: root.sub; visible: root.sub !== ""; wrapMode: Text.Wrap }
    }
    StyledText {
        id: figure
        role: "reportMetric"
        tint: root.valueColor
        x: root.stacked ? 0 : root.width - width
        y: root.stacked ? labels.y + labels.implicitHeight + 4 : 4
        width: Math.min(implicitWidth, root.width)
        text: root.value + (root.opens ? " ›" : "")
        wrapMode: Text.Wrap
    }
    VFocusRing { visible: root.opens && root.activeFocus }
    VTapArea { enabled: root.opens; onTapped: root.tapped() }
}
