pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.VoucherPrompt

// The entry laid out as Tally lays out a voucher: the status chip, the jump chips, and the page of panels
// that pinches from 1 to 3.5, pans, zooms to 2.2 on a double tap and scrolls by the wheel. The rows, the
// transform and the offsets that bring a panel into view all come from the view's state.
Item {
    id: view
    required property var tv
    readonly property real s: AppTypography.scale
    readonly property color paper: AppColors.promptTallyPaper
    readonly property color rule: AppColors.promptTallyRule
    readonly property color teal: AppColors.promptTallyTeal
    readonly property color band: AppColors.promptTallyBand
    readonly property color ink: AppColors.promptInk
    readonly property color grey: AppColors.promptSupportInk
    objectName: "voucher.tally"
    clip: true

    // The page's transform eases to each target over 340 ms; pinches, drags and the wheel follow at once.
    property real ps: tv.scale
    property real px: tv.offsetX
    property real py: tv.offsetY
    Behavior on ps { enabled: view.tv.animated; NumberAnimation { duration: 340; easing.type: Easing.OutCubic } }
    Behavior on px { enabled: view.tv.animated; NumberAnimation { duration: 340; easing.type: Easing.OutCubic } }
    Behavior on py { enabled: view.tv.animated; NumberAnimation { duration: 340; easing.type: Easing.OutCubic } }

    Column {
        id: top
        x: 12
        y: 12
        width: view.width - 24
        spacing: 8
        Rectangle {
            objectName: "tally.status"
            width: Math.min(top.width, statusText.implicitWidth + 24)
            height: statusText.implicitHeight + 12
            radius: height / 2
            color: view.tv.draft ? AppColors.promptDraftChipFill : AppColors.promptChipFill
            VText {
                id: statusText
                x: 12
                y: 6
                width: Math.min(implicitWidth, top.width - 24)
                wrapMode: Text.Wrap
                text: (view.tv.draft ? "▤  " : "✓  ") + view.tv.status
                font.pixelSize: 13 * view.s
                font.weight: Font.DemiBold
                color: view.tv.draft ? AppColors.promptDraftChipInk : AppColors.promptChipInk
            }
        }
        Flow {
            objectName: "tally.zoomParts"
            visible: view.tv.chipsShown
            width: top.width
            spacing: 6
            VText {
                height: 34
                verticalAlignment: Text.AlignVCenter
                text: "Jump to"
                font.pixelSize: 13 * view.s
                color: AppColors.textSecondary
            }
            Repeater {
                model: view.tv.chips
                delegate: Rectangle {
                    required property string name
                    required property string label
                    readonly property bool selected: view.tv.focus === name
                    objectName: "tally.zoom." + name
                    width: chipText.implicitWidth + 24
                    height: Math.max(34, chipText.implicitHeight + 12)
                    radius: height / 2
                    color: selected ? AppColors.promptChipSelectedFill : AppColors.promptChipFill
                    VText {
                        id: chipText
                        anchors.centerIn: parent
                        text: parent.label
                        font.pixelSize: 13 * view.s
                        font.weight: Font.DemiBold
                        color: parent.selected ? AppColors.inkOnFill : AppColors.promptChipInk
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: view.tv.chip(parent.name)
                    }
                }
            }
        }
    }

    Item {
        id: area
        objectName: "tally.area"
        anchors.top: top.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        onWidthChanged: view.tv.setArea(width, height)
        onHeightChanged: view.tv.setArea(width, height)
        Component.onCompleted: view.tv.setArea(width, height)

        Item {
            id: page
            objectName: "tally.page"
            width: area.width
            height: pageCol.implicitHeight + view.tv.bottomSpace
            onHeightChanged: view.tv.setPageHeight(height)
            transform: [
                Scale { xScale: view.ps; yScale: view.ps },
                Translate { x: view.px; y: view.py }
            ]
            Column {
                id: pageCol
                x: 12
                width: page.width - 24
                onImplicitHeightChanged: boxes.restart()
                Repeater {
                    id: rowRep
                    model: view.tv.rows
                    delegate: TallyVoucherRow {
                        width: pageCol.width
                        host: view
                    }
                }
            }
        }

        // A pinch zooms about its centre, a drag pans, a double tap zooms in there or back out, the wheel scrolls.
        PinchArea {
            anchors.fill: parent
            onPinchUpdated: (pinch) => view.tv.pinch(pinch.scale / Math.max(0.01, pinch.previousScale),
                                                      pinch.center.x, pinch.center.y)
            MouseArea {
                anchors.fill: parent
                property real lastX: 0
                property real lastY: 0
                onPressed: (mouse) => { lastX = mouse.x; lastY = mouse.y }
                onPositionChanged: (mouse) => {
                    view.tv.drag(mouse.x - lastX, mouse.y - lastY)
                    lastX = mouse.x
                    lastY = mouse.y
                }
                onDoubleClicked: (mouse) => view.tv.doubleTap(mouse.x, mouse.y)
                onWheel: (wheel) => {
                    if (wheel.pixelDelta.x !== 0 || wheel.pixelDelta.y !== 0)
                        view.tv.drag(wheel.pixelDelta.x, wheel.pixelDelta.y)
                    else
                        view.tv.wheel(-wheel.angleDelta.y / 2)
                }
            }
        }
    }

    // Each panel's box on the page, told once the rows are laid out; then a panel asked for is brought.
    Timer {
        id: boxes
        interval: 0
        onTriggered: view.tellBoxes()
    }
    Connections {
        target: view.tv
        function onFocusChanged() { boxes.restart() }
        function onLayoutChanged() { boxes.restart() }
    }
    // A long reading's remaining rows, a few after each frame.
    Connections {
        target: view.Window.window
        enabled: !view.tv.complete
        function onFrameSwapped() { view.tv.moreRows() }
    }
    function tellBoxes() {
        var start = {}
        for (var i = 0; i < rowRep.count; ++i) {
            var it = rowRep.itemAt(i) as TallyVoucherRow
            if (!it) continue
            if (it.panelFirst) start[it.panel] = it.y + it.gapAbove
            if (it.panelLast && start[it.panel] !== undefined)
                view.tv.setPartBox(it.panel, start[it.panel], it.y + it.height - start[it.panel])
        }
        view.tv.setPageHeight(page.height)
        view.tv.laidOut()
    }
}
