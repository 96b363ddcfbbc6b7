pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report

// A segmented switch of the outstanding deck: the options in one pill on the track, the selected one on
// the card colour. Nothing with fewer than two options. A tap reports its option, the selected one too.
Rectangle {
    id: root
    property var options: []
    property var labelOf: function (option) { return String(option) }
    property var selected
    signal picked(var option)
    visible: options.length >= 2
    width: parent ? parent.width : implicitWidth
    height: visible ? 36 : 0
    radius: height / 2
    color: AppColors.track
    Row {
        x: 3
        y: 3
        Repeater {
            model: root.options.length >= 2 ? root.options : []
            Rectangle {
                id: option
                required property var modelData
                required property int index
                readonly property bool isSelected: modelData === root.selected
                readonly property int fadeMs: { OnbMotion.animationsOff; return OnbMotion.durationFor(160) }
                objectName: "onb-os-switch-" + index
                width: (root.width - 6) / root.options.length
                height: root.height - 6
                radius: height / 2
                color: isSelected ? AppColors.card : AppColors.track
                Behavior on color { ColorAnimation { duration: option.fadeMs; easing.type: Easing.OutCubic } }
                Accessible.role: Accessible.Button
                Accessible.name: label.text
                Accessible.checkable: true
                Accessible.checked: isSelected
                activeFocusOnTab: true
                Keys.onReturnPressed: root.picked(modelData)
                StyledText {
                    id: label
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 12)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignHCenter
                    text: root.labelOf(option.modelData)
                    font: AppTypography.deck(AppTypography.context, 12, 600, option.isSelected ? AppColors.ink : AppColors.muted).font
                    color: option.isSelected ? AppColors.ink : AppColors.muted
                }
                MouseArea { anchors.fill: parent; onClicked: root.picked(option.modelData) }
            }
        }
    }
}
