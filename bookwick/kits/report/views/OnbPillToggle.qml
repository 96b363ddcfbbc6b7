pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report

// A choice between a few options as pills in a pill; a tap on any option reports it, even the selected one.
Rectangle {
    id: root
    property var options: []
    property var label: function (option) { return String(option) }
    property var selected
    signal changed(var option)

    implicitWidth: row.implicitWidth + 6
    implicitHeight: row.implicitHeight + 6
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: AppColors.fill

    Row {
        id: row
        x: 3
        y: 3
        Repeater {
            model: root.options
            delegate: Rectangle {
                required property var modelData
                id: option
                objectName: "pillOption"
                readonly property bool isSelected: modelData === root.selected
                readonly property int fadeMs: { OnbMotion.animationsOff; return OnbMotion.durationFor(160) }
                implicitWidth: text.implicitWidth + 28
                implicitHeight: Math.max(30, text.implicitHeight + 12)
                radius: height / 2
                color: isSelected ? AppColors.card : Qt.rgba(AppColors.card.r, AppColors.card.g, AppColors.card.b, 0)
                border.width: 1
                border.color: isSelected ? AppColors.border
                                         : Qt.rgba(AppColors.border.r, AppColors.border.g, AppColors.border.b, 0)
                Behavior on color { ColorAnimation { duration: option.fadeMs; easing.type: Easing.OutCubic } }
                Behavior on border.color { ColorAnimation { duration: option.fadeMs; easing.type: Easing.OutCubic } }
                Accessible.role: Accessible.Button
                Accessible.name: text.text
                Accessible.selected: isSelected

                VText {
                    id: text
                    objectName: "pillLabel"
                    readonly property var style: AppTypography.plain(AppTypography.context, 12.5, option.isSelected ? 700 : 500,
                                                                  option.isSelected ? AppColors.ink : AppColors.muted)
                    anchors.centerIn: parent
                    text: root.label(option.modelData)
                    font: style.font
                    color: style.color
                    maximumLineCount: 1
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.changed(option.modelData)
                }
            }
        }
    }
}
