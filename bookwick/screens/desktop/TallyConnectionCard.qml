pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets

// "TALLY CONNECTION": the summary pill, the four checks (four to a line from 720 wide, else two), and
// "Re-check" with when Tally was last checked, or the paused sentence while a sync runs. Everything it
// says comes from the page's state.
DCard {
    id: card
    objectName: "tallyConnectionCard"
    required property var viewState
    readonly property real s: AppTypography.scale
    padding: 20
    gap: 14

    DCardHeader {
        title: "TALLY CONNECTION"
        trailing: DPill {
            objectName: "tallyConnectionPill"
            label: card.viewState.connectionPill.label || ""
            icon: card.viewState.connectionPill.icon || ""
            background: card.viewState.connectionPill.fill || DesktopUi.chip
            foreground: card.viewState.connectionPill.ink || DesktopUi.muted
            fontSize: 12
        }
    }

    // The boxes of one line share its width and take the height of the tallest.
    // Placed by hand: the boxes' width follows the card's, never the other way round.
    Item {
        id: grid
        objectName: "tallyChecks"
        property bool fillWidth: true
        readonly property int perLine: card.viewState.boxesPerLine
        readonly property real boxWidth: (width - (perLine - 1) * 10) / perLine
        // Every box holds a title and a value that may take two lines; all take the tallest box's height.
        property real contentTallest: 0
        readonly property real boxHeight: Math.max(2 * Math.ceil(14 * card.s) + 2 + 24 + 4, contentTallest + 24)
        function refit() {
            let tallest = 0
            for (let i = 0; i < checksRepeater.count; ++i) {
                const b = checksRepeater.itemAt(i)
                if (b) tallest = Math.max(tallest, b.contentHeight)
            }
            contentTallest = tallest
        }
        implicitHeight: Math.ceil(4 / perLine) * (boxHeight + 10) - 10
        onWidthChanged: card.viewState.connectionWidth = width
        Component.onCompleted: card.viewState.connectionWidth = width
        Repeater {
            id: checksRepeater
            // Four fixed checks, always all in sight.
            model: card.viewState.checks
            delegate: Rectangle {
                id: box
                objectName: "tallyCheck" + index
                required property var model
                required property int index
                x: (index % grid.perLine) * (grid.boxWidth + 10)
                y: Math.floor(index / grid.perLine) * (grid.boxHeight + 10)
                width: grid.boxWidth
                readonly property real contentHeight: boxContent.implicitHeight
                onContentHeightChanged: grid.refit()
                Component.onCompleted: grid.refit()
                height: grid.boxHeight
                radius: 10
                color: model.fill
                Rectangle {
                    id: circle
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: 22
                    height: 22
                    radius: 11
                    color: box.model.circle
                    WsIcon {
                        anchors.centerIn: parent
                        name: box.model.icon
                        size: 13
                        color: "white"
                    }
                }
                Column {
                    id: boxContent
                    x: circle.x + circle.width + 10
                    width: Math.max(0, box.width - x - 12)
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    VText {
                        objectName: "tallyCheckTitle"
                        width: parent.width
                        text: box.model.title
                        font.pixelSize: 12.5 * card.s
                        font.weight: Font.DemiBold
                        color: DesktopUi.text
                        // Four to a line at large text: a title takes a second line rather than be cut.
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        maximumLineCount: 2
                    }
                    VText {
                        objectName: "tallyCheckValue"
                        width: parent.width
                        text: box.model.value
                        font.pixelSize: 11.5 * card.s
                        color: DesktopUi.muted
                        // A long value ("Acts as: Both · ODBC: Yes · Port: 9000") takes a second line.
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        maximumLineCount: 2
                    }
                }
            }
        }
    }

    Item {
        id: bottom
        property bool fillWidth: true
        implicitHeight: Math.max(recheck.visible ? recheck.implicitHeight : 0, checked.implicitHeight)
        VButton {
            id: recheck
            objectName: "tallyRecheck"
            role: VButton.Secondary
            look: DLooks.ghost
            visible: !card.viewState.syncRunning
            anchors.verticalCenter: parent.verticalCenter
            text: "Re-check"
            iconName: "refresh"
            onTapped: card.viewState.recheck()
        }
        VText {
            id: checked
            objectName: "tallyLastChecked"
            x: recheck.visible ? recheck.width + 10 : 0
            width: Math.max(0, bottom.width - x)
            anchors.verticalCenter: parent.verticalCenter
            text: card.viewState.lastChecked
            horizontalAlignment: Text.AlignRight
            font.pixelSize: 12 * card.s
            color: DesktopUi.muted
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
}
