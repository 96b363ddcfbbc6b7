pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report

// A segmented switch: stacked (each option the full width), a sideways-scrolling row, or a row sharing
// the width. A tap on any option reports its value, even the selected one.
Rectangle {
    id: root
    property var values: []
    property var labels: []
    property var value
    property bool scrollable: false
    property bool reportStyle: false
    property bool stacked: false
    // The colours and text context it draws in: the app's theme unless a page that keeps its own look gives them.
    property var context: AppTypography.context
    property color fillColor: AppColors.fill
    property color cardColor: AppColors.card
    property color borderColor: AppColors.border
    property color inkColor: AppColors.ink
    property color mutedColor: AppColors.muted
    signal changed(var choice)

    readonly property string arrangement: stacked ? "stacked" : scrollable ? "scrollable" : "shared"
    readonly property real outerRadius: reportStyle ? 12 : 999
    readonly property real optionRadius: reportStyle ? outerRadius - 3 : 999
    readonly property real minOptionHeight: reportStyle ? 40 : 44
    readonly property real sideRoom: scrollable ? 14 : 4

    // The scrolling row is as narrow as its options (up to the parent's width); the others take the width.
    width: !parent ? implicitWidth : arrangement === "scrollable" ? Math.min(implicitWidth, parent.width) : parent.width
    // The view shown: one of the three below, each with its natural size.
    readonly property var view: loader.item
    implicitWidth: (view ? view.naturalWidth : 0) + 6
    implicitHeight: (view ? view.naturalHeight : 0) + 6
    height: implicitHeight
    radius: Math.min(outerRadius, height / 2)
    color: root.fillColor

    component Option: Rectangle {
        id: option
        objectName: "segmentOption"
        property int position: 0
        readonly property var optionValue: root.values[position]
        readonly property string text: root.labels[position] === undefined ? "" : String(root.labels[position])
        readonly property bool isSelected: optionValue === root.value
        readonly property int fadeMs: { OnbMotion.animationsOff; return OnbMotion.durationFor(160) }
        readonly property real naturalWidth: label.implicitWidth + 2 * root.sideRoom
        implicitWidth: naturalWidth
        implicitHeight: Math.max(root.minOptionHeight, label.implicitHeight + 8)
        radius: Math.min(root.optionRadius, height / 2)
        color: isSelected ? root.cardColor : Qt.rgba(root.cardColor.r, root.cardColor.g, root.cardColor.b, 0)
        border.width: 1
        border.color: isSelected ? root.borderColor
                                 : Qt.rgba(root.borderColor.r, root.borderColor.g, root.borderColor.b, 0)
        Behavior on color { ColorAnimation { duration: option.fadeMs; easing.type: Easing.OutCubic } }
        Behavior on border.color { ColorAnimation { duration: option.fadeMs; easing.type: Easing.OutCubic } }
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.checkable: true
        Accessible.checked: isSelected
        Accessible.selected: isSelected

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: root.inkColor
            opacity: tap.pressed ? 0.08 : 0
        }
        VText {
            id: label
            objectName: "segmentLabel"
            readonly property var style: root.reportStyle
                ? AppTypography.weighted(AppTypography.reportAction(root.context,
                                                              option.isSelected ? root.inkColor : root.mutedColor,
                                                              option.isSelected),
                                      option.isSelected ? 600 : 500)
                : AppTypography.chip(root.context, option.isSelected ? root.inkColor : root.mutedColor,
                                  option.isSelected)
            anchors.centerIn: parent
            width: Math.min(implicitWidth, Math.max(0, parent.width - 2 * root.sideRoom))
            horizontalAlignment: Text.AlignHCenter
            text: option.text
            font: style.font
            color: style.color
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        MouseArea {
            id: tap
            anchors.fill: parent
            onClicked: root.changed(option.optionValue)
        }
    }

    BoundLoader {
        id: loader
        x: 3
        y: 3
        width: root.width - 6
        sourceComponent: root.arrangement === "stacked" ? stackedView
                       : root.arrangement === "scrollable" ? scrollingView : sharedView
    }

    Component {
        id: stackedView
        Column {
            objectName: "segmentsStacked"
            readonly property real naturalWidth: {
                let w = 0
                for (let i = 0; i < children.length; ++i)
                    if (children[i].naturalWidth !== undefined) w = Math.max(w, children[i].naturalWidth)
                return w
            }
            readonly property real naturalHeight: implicitHeight
            Repeater {
                model: root.values.length
                delegate: Option { required property int index; position: index; width: loader.width }
            }
        }
    }
    Component {
        id: scrollingView
        Flickable {
            objectName: "segmentsScrolling"
            readonly property real naturalWidth: strip.implicitWidth
            readonly property real naturalHeight: strip.implicitHeight
            height: strip.implicitHeight
            contentWidth: strip.implicitWidth
            contentHeight: strip.implicitHeight
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Row {
                id: strip
                Repeater {
                    model: root.values.length
                    delegate: Option { required property int index; position: index }
                }
            }
        }
    }
    Component {
        id: sharedView
        Row {
            id: shared
            objectName: "segmentsShared"
            readonly property int count: root.values.length
            readonly property real naturalWidth: {
                let w = 0
                for (let i = 0; i < children.length; ++i)
                    if (children[i].naturalWidth !== undefined) w = Math.max(w, children[i].naturalWidth)
                return w * count
            }
            readonly property real naturalHeight: implicitHeight
            Repeater {
                model: shared.count
                delegate: Option { required property int index; position: index; width: shared.count > 0 ? loader.width / shared.count : 0 }
            }
        }
    }
}
