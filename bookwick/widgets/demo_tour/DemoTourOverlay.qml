pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.DemoTour

// The tour over the shell: the screen dimmed and blurred but for a rounded hole around the step's control,
// a ring around the hole and a card beside it. It takes every tap and the keys: Escape closes, the right
// arrow and Enter go on. Made by DemoTourHost, which gives `tour` its steps and waits for `closed`.
FocusScope {
    id: overlay
    // Qt.callLater, called through a plain reference: the tooling takes it for a value, not a method.
    function afterEvents(f) { const later = Qt.callLater; later(f) }
    objectName: "demoTourOverlay"
    property QtObject context: null
    readonly property alias tour: tour
    signal closed()
    anchors.fill: parent
    z: 10000
    opacity: 0
    focus: true
    Accessible.role: Accessible.Dialog
    Accessible.name: "Quick tour"

    DemoTourOverlayState {
        id: tour
        context: overlay.context
        screenWidth: overlay.width
        screenHeight: overlay.height
        onPulseRequested: ring.pulse()
        onChanged: if (tour.hasHole) placeHole.restart()
        onCloseRequested: fadeOut.start()
    }
    // The first hole is drawn in place; later ones move (from the next frame on).
    Timer { id: placeHole; interval: 0; onTriggered: hole.placed = true }
    // A new step cross-fades in.
    readonly property int shownIndex: tour.index
    onShownIndexChanged: stepFade.restart()

    Component.onCompleted: {
        fadeIn.start()
        overlay.afterEvents(overlay.measure)
    }
    function measure() { if (tour && overlay.parent) tour.measureFrom(overlay.mapToItem(null, 0, 0)) }
    onWidthChanged: overlay.afterEvents(overlay.measure)
    onHeightChanged: overlay.afterEvents(overlay.measure)
    // A target that moves, or goes, is followed.
    Timer { interval: 250; repeat: true; running: true; onTriggered: overlay.measure() }

    NumberAnimation { id: fadeIn; target: overlay; property: "opacity"; to: 1; duration: OnbMotion.durationFor(160) }
    SequentialAnimation {
        id: fadeOut
        NumberAnimation { target: overlay; property: "opacity"; to: 0; duration: OnbMotion.durationFor(220) }
        ScriptAction { script: overlay.closed() }
    }

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape) {
            event.accepted = true
            tour.finish()
        } else if (event.key === Qt.Key_Right || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            tour.next()
        }
    }

    // Every tap, the hole's included, is taken and does nothing.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: (wheel) => wheel.accepted = true
    }

    // The hole moves to each new target over 320 ms; the first is drawn in place.
    QtObject {
        id: hole
        property bool placed: false
        property real x: tour.hole.x
        property real y: tour.hole.y
        property real width: tour.hole.width
        property real height: tour.hole.height
        readonly property real radius: Math.min(16, Math.min(width, height) / 2)
        Behavior on x { enabled: hole.placed; NumberAnimation { duration: OnbMotion.durationFor(320); easing.type: Easing.OutCubic } }
        Behavior on y { enabled: hole.placed; NumberAnimation { duration: OnbMotion.durationFor(320); easing.type: Easing.OutCubic } }
        Behavior on width { enabled: hole.placed; NumberAnimation { duration: OnbMotion.durationFor(320); easing.type: Easing.OutCubic } }
        Behavior on height { enabled: hole.placed; NumberAnimation { duration: OnbMotion.durationFor(320); easing.type: Easing.OutCubic } }
    }

    // The blur: the page behind drawn at a quarter of its size and stretched back, around the hole.
    readonly property Item page: blurOf(context)
    // The context is any tour context; the shell's host is the one with a page to blur.
    function blurOf(c) { return c ? c.blurSource : null }
    Repeater {
        model: {
            const W = overlay.width, H = overlay.height
            if (!tour.hasHole) return [Qt.rect(0, 0, W, H)]
            const l = Math.max(0, hole.x), t = Math.max(0, hole.y)
            const r = Math.min(W, hole.x + hole.width), b = Math.min(H, hole.y + hole.height)
            return [Qt.rect(0, 0, W, t), Qt.rect(0, b, W, H - b), Qt.rect(0, t, l, b - t), Qt.rect(r, t, W - r, b - t)]
        }
        ShaderEffectSource {
            required property rect modelData
            visible: overlay.page !== null && modelData.width > 0 && modelData.height > 0
            enabled: visible
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            sourceItem: overlay.page
            // The source lies where the overlay does (both fill the shell's page).
            sourceRect: Qt.rect(modelData.x - overlay.page.x, modelData.y - overlay.page.y, modelData.width, modelData.height)
            textureSize: Qt.size(Math.max(1, Math.ceil(modelData.width / 4)), Math.max(1, Math.ceil(modelData.height / 4)))
            smooth: true
            live: true
        }
    }
    DemoTourBackdrop {
        objectName: "demo-tour-backdrop"
        anchors.fill: parent
        hole: Qt.rect(hole.x, hole.y, hole.width, hole.height)
        hasHole: tour.hasHole
        radius: hole.radius
    }
    DemoTourRing {
        id: ring
        objectName: "demo-tour-ring"
        visible: tour.hasHole
        x: hole.x - margin
        y: hole.y - margin
        width: hole.width + 2 * margin
        height: hole.height + 2 * margin
        radius: hole.radius
        function pulse() {
            if (OnbMotion.animationsOff) return
            running = true
            pulseAnimation.restart()
        }
        NumberAnimation on t {
            id: pulseAnimation
            running: false
            from: 0
            to: 1
            duration: 1100
            loops: 3
            onFinished: ring.running = false
        }
    }

    // The card and its pointer, above or below the hole.
    Column {
        id: cardColumn
        visible: tour.hasHole
        x: tour.cardLeft
        y: tour.cardAbove ? tour.cardEdge - height : tour.cardEdge
        width: tour.cardWidth

        DemoTourPointer {
            objectName: "demo-tour-pointer"
            visible: !tour.cardAbove
            x: tour.pointerLeft
            width: 22; height: 12
            color: card.color
            down: false
        }
        Rectangle {
            id: card
            objectName: "demo-tour-card"
            width: parent.width
            height: Math.min(tour.cardMaxHeight, texts.implicitHeight + 14 + nextButton.height + 2 * card.pad)
            radius: 16
            color: AppColors.surface
            readonly property real pad: tour.wide ? 22 : 18
            readonly property real big: tour.wide ? 1.1 : 1
            Accessible.role: Accessible.Dialog
            Accessible.name: tour.announcement
            // A soft shadow.
            Rectangle {
                z: -1
                anchors.fill: parent
                anchors.topMargin: 4
                anchors.bottomMargin: -4
                radius: parent.radius
                color: Qt.rgba(0, 0, 0, 0.18)
            }

            Item {
                id: step
                objectName: "demo-tour-step-" + tour.index
                anchors.fill: parent
                anchors.margins: card.pad
                NumberAnimation on opacity { id: stepFade; from: 0; to: 1; duration: OnbMotion.durationFor(200); running: false }

                Flickable {
                    id: textScroll
                    anchors.top: parent.top
                    anchors.bottom: footer.top
                    anchors.bottomMargin: 14
                    width: parent.width
                    contentHeight: texts.implicitHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    interactive: contentHeight > height
                    Column {
                        id: texts
                        width: textScroll.width
                        spacing: 6
                        VText {
                            objectName: "demo-tour-step-label"
                            width: parent.width
                            text: tour.stepLabel
                            color: AppColors.brandInk
                            font.pixelSize: 12 * card.big * AppTypography.scale
                            font.weight: Font.DemiBold
                        }
                        VText {
                            objectName: "demo-tour-title"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: tour.title
                            font.pixelSize: 18 * card.big * AppTypography.scale
                            font.weight: Font.Black
                            Accessible.role: Accessible.Heading
                        }
                        VText {
                            objectName: "demo-tour-body"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: tour.body
                            color: AppColors.textBody
                            font.pixelSize: 14 * card.big * AppTypography.scale
                            lineHeight: 1.3
                        }
                    }
                }
                Item {
                    id: footer
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: nextButton.height
                    Row {
                        objectName: "demo-tour-dots"
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 5
                        Accessible.ignored: true
                        Repeater {
                            model: tour.count
                            Rectangle {
                                required property int index
                                height: 7
                                radius: 3.5
                                width: index === tour.index ? 18 : 7
                                color: index === tour.index ? AppColors.brand : AppColors.quietGrey
                                Behavior on width { NumberAnimation { duration: OnbMotion.durationFor(200) } }
                                Behavior on color { ColorAnimation { duration: OnbMotion.durationFor(200) } }
                            }
                        }
                    }
                    Rectangle {
                        id: nextButton
                        objectName: "demo-tour-next"
                        anchors.right: parent.right
                        height: tour.wide ? 48 : 44
                        width: nextLabel.implicitWidth + 36
                        radius: height / 2
                        color: AppColors.brand
                        VText {
                            id: nextLabel
                            objectName: "demo-tour-next-label"
                            anchors.centerIn: parent
                            text: tour.buttonLabel
                            color: "white"
                            font.pixelSize: 14 * card.big * AppTypography.scale
                            font.weight: Font.Bold
                        }
                        VTapArea {
                            id: nextTap
                            focus: true
                            Accessible.name: tour.buttonLabel
                            onTapped: tour.next()
                        }
                    }
                }
            }
        }
        DemoTourPointer {
            objectName: "demo-tour-pointer"
            visible: tour.cardAbove
            x: tour.pointerLeft
            width: 22; height: 12
            color: card.color
            down: true
        }
    }
}
