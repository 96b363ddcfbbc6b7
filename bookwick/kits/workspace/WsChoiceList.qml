pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.WorkspaceKit

// One choice out of a few, each with a title and a line of explanation. The list never changes the
// choice itself: a tap reports the row's value and the caller sets `selected`.
// Properties: choices (a list model with the roles value, title and subtitle), selected (a value; may match none),
// picked(value) on a tap, also for the row already chosen.
Rectangle {
    id: list
    objectName: "ws-choice-list"
    property var choices: []
    property string selected
    signal picked(var value)
    readonly property real s: AppTypography.scale
    implicitWidth: 320
    implicitHeight: rows.implicitHeight + 2
    radius: 12
    color: AppColors.surface

    Column {
        id: rows
        x: 1
        y: 1
        width: list.width - 2
        Repeater {
            model: list.choices
            delegate: Column {
                id: choice
                objectName: "ws-choice-" + value
                required property string value
                required property string title
                required property string subtitle
                required property int index
                readonly property bool chosen: value === list.selected
                width: rows.width
                Rectangle {
                    visible: choice.index > 0
                    width: parent.width
                    height: 1
                    color: AppColors.divider
                }
                // The row's fill follows the box's rounded corners at the first and last row.
                Item {
                    width: parent.width
                    height: row.height
                    readonly property bool first: choice.index === 0
                    readonly property bool last: choice.index === list.choices.count - 1
                    readonly property color fill: choice.chosen ? WsPaint.softFill : AppColors.surface
                    Rectangle {
                        anchors.fill: parent
                        radius: parent.first || parent.last ? list.radius - 1 : 0
                        color: parent.fill
                    }
                    Rectangle {
                        visible: parent.first !== parent.last
                        y: parent.first ? parent.height / 2 : 0
                        width: parent.width
                        height: parent.height / 2
                        color: parent.fill
                    }
                    WsInkSurface {
                        id: row
                        width: parent.width
                        height: Math.max(18, rowTexts.implicitHeight) + 20
                        radius: parent.first || parent.last ? list.radius - 1 : 0
                        onClicked: list.picked(choice.value)
                        Rectangle {
                            objectName: "ws-choice-mark"
                            x: 13
                            y: 10 + Math.max(0, (titleText.implicitHeight - 18) / 2)
                            width: 18
                            height: 18
                            radius: 9
                            color: choice.chosen ? (AccentScope.scoped ? AccentScope.color : WsPaint.accent) : "transparent"
                            border.width: choice.chosen ? 1 : 1.5
                            border.color: choice.chosen ? (AccentScope.scoped ? AccentScope.color : WsPaint.accent) : AppColors.divider
                            WsIcon {
                                visible: choice.chosen
                                anchors.centerIn: parent
                                name: "check"
                                size: 12
                                color: WsPaint.onAccent
                            }
                        }
                        Column {
                            id: rowTexts
                            x: 13 + 18 + 11
                            y: 10
                            width: row.width - x - 13
                            spacing: 2
                            VText {
                                id: titleText
                                objectName: "ws-choice-title"
                                width: parent.width
                                text: choice.title
                                color: AppColors.textPrimary
                                font.pixelSize: 13 * list.s
                                font.weight: Font.Bold
                                wrapMode: Text.Wrap
                            }
                            VText {
                                visible: text !== ""
                                width: parent.width
                                text: choice.subtitle
                                color: AppColors.textSecondary
                                font.pixelSize: 11.5 * list.s
                                lineHeight: 1.3
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }
        }
    }
    // The edge on top, so the rows' fills never cover it.
    Rectangle {
        anchors.fill: parent
        radius: list.radius
        color: "transparent"
        border.width: 1
        border.color: AppColors.divider
    }
}
