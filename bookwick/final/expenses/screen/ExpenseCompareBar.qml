import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit

// The bar of the two comparison pages: back, the title, an export and an About action. Under large text
// (when `menuWhenLarge`) the bar grows, the title takes up to six lines and both actions go into one menu
// "Report options".
//   title, exportTip, exportLabel, exportEnabled, menuWhenLarge; exportPressed(), aboutPressed().
Rectangle {
    id: bar
    property string title
    property string exportTip
    property string exportLabel: "Export comparison"
    property bool exportEnabled: false
    property bool menuWhenLarge: false
    signal exportPressed()
    signal aboutPressed()
    // 14-point text past 20 points.
    readonly property bool large: 14 * AppTypography.scale > 20
    readonly property bool menu: menuWhenLarge && large
    readonly property var titleStyle: AppTypography.reportTitle(AppTypography.context)
    width: parent ? parent.width : 360
    height: Math.max(56, titleText.implicitHeight + 20)
    color: AppColors.page
    z: 2

    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
    Item {
        id: back
        objectName: "backButton"
        x: 8
        width: backRow.implicitWidth + 20
        height: 44
        anchors.verticalCenter: parent.verticalCenter
        property real radius: 10
        Row {
            id: backRow
            anchors.centerIn: parent
            spacing: 4
            VText { text: "‹"; font.family: "DejaVu Sans"; font.pixelSize: 22 * AppTypography.scale; color: AppColors.accent; anchors.verticalCenter: parent.verticalCenter }
            VText {
                readonly property var style: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                text: "Back"; font: style.font; color: style.color; anchors.verticalCenter: parent.verticalCenter
            }
        }
        VTapArea { Accessible.name: "Back"; onTapped: Navigator.back() }
    }
    VText {
        id: titleText
        objectName: "compare-bar-title"
        x: back.x + back.width + 8
        width: Math.max(0, actions.x - x - 8)
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        maximumLineCount: bar.menu ? 6 : 2
        text: bar.title
        font: bar.titleStyle.font
        color: bar.titleStyle.color
    }
    component Action: Item {
        id: action
        property string kind
        property bool more: false
        property string tip
        signal pressed()
        width: 44
        height: 44
        property real radius: 22
        opacity: enabled ? 1 : 0.4
        Accessible.name: tip
        VToolTip { text: action.tip; visible: hover.hovered; delay: 500 }
        HoverHandler { id: hover }
        QbGlyph { visible: !action.more; anchors.centerIn: parent; width: 20; height: 20; kind: action.kind; color: AppColors.accent }
        VText { visible: action.more; anchors.centerIn: parent; text: "⋮"; font.pixelSize: 22; font.bold: true; color: AppColors.accent }
        VTapArea { enabled: action.enabled; onTapped: action.pressed() }
    }
    Row {
        id: actions
        x: bar.width - width - 8
        anchors.verticalCenter: parent.verticalCenter
        Action {
            objectName: "compare-export"
            visible: !bar.menu
            enabled: bar.exportEnabled
            kind: "share"
            tip: bar.exportTip
            onPressed: bar.exportPressed()
        }
        Action { objectName: "compare-about"; visible: !bar.menu; kind: "info"; tip: "About this answer"; onPressed: bar.aboutPressed() }
        Action { objectName: "compare-options"; visible: bar.menu; more: true; tip: "Report options"; onPressed: options.open() }
    }
    Menu {
        id: options
        objectName: "compare-options-menu"
        x: bar.width - width - 8
        y: bar.height
        MenuItem { objectName: "compare-options-export"; text: bar.exportLabel; enabled: bar.exportEnabled; onTriggered: bar.exportPressed() }
        MenuItem { objectName: "compare-options-about"; text: "About this answer"; onTriggered: bar.aboutPressed() }
    }
}
