pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Home

// The home search bar: "Search" and a suggestion from the books; a tap opens the search.
//   companyGuid, companyName, fromDate, toDate: the books; examples: labels given by the host (or unset);
//   hostOpens: the host opens the search itself (opened() is emitted).
Item {
    id: bar
    objectName: "homeSearchBar"
    property string companyGuid: ""
    property string companyName: ""
    property date fromDate
    property date toDate
    property var examples
    property bool hostOpens: false
    signal opened()
    readonly property alias barState: barState
    readonly property real s: AppTypography.scale
    // "Search" stands above the prompt once 16 px text grows past 22 px.
    readonly property bool stacked: 16 * s > 22

    implicitHeight: Math.max(40, content.implicitHeight + 16)
    implicitWidth: 320

    // In the foreground (or on a platform that does not say); the tooling does not know Qt.application's state.
    function resumedIn(app) { return app.state === Qt.ApplicationActive || app.state === undefined }

    HomeSearchBarState {
        id: barState
        companyGuid: bar.companyGuid
        companyName: bar.companyName
        fromDate: bar.fromDate
        toDate: bar.toDate
        examples: bar.examples
        hostOpens: bar.hostOpens
        reduceMotion: OnbMotion.animationsOff
        resumed: bar.resumedIn(Qt.application)
        item: bar
        onOpenRequested: bar.opened()
    }

    Rectangle {
        id: face
        anchors.fill: parent
        radius: height / 2
        color: AppColors.surface
        border.color: tap.activeFocus ? AppColors.focusRing : AppColors.line
        border.width: tap.activeFocus ? 2 : 1
    }

    Row {
        id: content
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 32
        spacing: 10
        VText {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            text: "⌕"
            font.family: "DejaVu Sans"
            font.pixelSize: 20 * bar.s
            color: AppColors.textSecondary
            Accessible.ignored: true
        }
        Flow {
            width: content.width - icon.width - content.spacing
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            VText {
                id: word
                objectName: "homeSearchBarWord"
                width: bar.stacked ? parent.width : implicitWidth
                text: "Search"
                font.pixelSize: 16 * bar.s
                font.weight: Font.DemiBold
                color: AppColors.textPrimary
                Accessible.ignored: true
            }
            // As tall as the tallest label, so the bar keeps its height as labels change.
            Item {
                id: prompt
                width: bar.stacked ? parent.width : parent.width - word.width - 6
                height: tallest.height
                clip: true
                // The labels laid out unseen, to measure the tallest. Measured by assignment when a label's
                // height changes: a binding that read the texts' heights while the Repeater was making them
                // (on every new set of labels) left a dangling observer on a new text and crashed the process.
                Item {
                    id: tallest
                    visible: false
                    width: prompt.width
                    height: measured
                    property real measured: 0
                    function remeasure() {
                        let h = 0
                        for (let i = 0; i < children.length; ++i) h = Math.max(h, children[i].implicitHeight || 0)
                        measured = h
                    }
                    Repeater {
                        // A fixed set of slots that only change their text, so no texts are made or dropped as the
                        // labels change.
                        model: barState.labelSlots
                        VText {
                            required property int index
                            width: tallest.width
                            text: index < barState.labels.length ? barState.labels[index] : ""
                            wrapMode: Text.Wrap
                            font.pixelSize: 16 * bar.s
                            onImplicitHeightChanged: tallest.remeasure()
                            Component.onCompleted: tallest.remeasure()
                        }
                    }
                }
                VText {
                    id: current
                    objectName: "homeSearchBarLabel"
                    width: prompt.width
                    anchors.verticalCenter: parent.verticalCenter
                    text: barState.label
                    wrapMode: Text.Wrap
                    font.pixelSize: 16 * bar.s
                    color: AppColors.textSecondary
                    Accessible.ignored: true
                    // A new label rises from below and fades in (none with reduced motion).
                    onTextChanged: if (!barState.reduceMotion) arrive.restart()
                    ParallelAnimation {
                        id: arrive
                        NumberAnimation { target: current; property: "opacity"; from: 0; to: 1; duration: 200; easing.type: Easing.OutCubic }
                        NumberAnimation { target: current; property: "anchors.verticalCenterOffset"; from: current.height * 0.3; to: 0; duration: 200; easing.type: Easing.OutCubic }
                    }
                }
            }
        }
    }

    VTapArea {
        id: tap
        objectName: "homeSearchBarButton"
        anchors.fill: parent
        Accessible.role: Accessible.Button
        Accessible.name: barState.accessibleName
        onTapped: barState.open()
    }

    Component.onCompleted: barState.start()
}
