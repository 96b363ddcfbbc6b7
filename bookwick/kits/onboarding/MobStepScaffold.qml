import QtQuick
import Velmora
import Velmora.OnboardingKit
import Velmora.WorkspaceKit

// The frame of one phone step: the header, the body filling the height between, and the footer with the
// step's buttons. The footer shows a divider and a shadow while the body continues below what is in view.
//   header (an item, in practice a PageBar in OnbLooks.phoneBar);
//   body children: a column stretched to the width inside a vertical scroll, padded by padLeft, padTop,
//   padRight, padBottom; or bodyView: a ready-made scrollable (a Flickable) that replaces both;
//   footer (items, stacked to the full width); bottomInset: the screen's bottom safe-area inset;
//   footerWatch: a scrollable inside the body whose end the footer follows instead (a pager's current page);
//   footerColor and dividerColor (the set-up palette's page and border unless a themed frame gives its own).
Item {
    id: scaffold
    objectName: "mobStepScaffold"
    property alias header: headerSlot.data
    default property alias body: bodyColumn.data
    property Flickable bodyView: null
    property Flickable footerWatch: null
    property real padLeft: 0
    property real padTop: 0
    property real padRight: 0
    property real padBottom: 0
    property alias footer: footerColumn.data
    property real bottomInset: MobUi.bottomInset
    property color footerColor: AppColors.background
    property color dividerColor: AppColors.onboardingBorder
    // The footer lifts off the body (divider and shadow): set at most once a frame from the scroll reports.
    property bool shown: false
    property bool pending: false
    property bool scheduled: false
    readonly property Flickable scroller: footerWatch ? footerWatch : (bodyView ? bodyView : ownScroll)
    onScrollerChanged: sync()

    function sync() {
        const f = scaffold.scroller
        if (!f) return
        pending = MobUi.footerRaised(f.contentHeight, f.contentY - f.originY, f.height)
        if (pending === shown || scheduled) return
        scheduled = true
        Later.call(scaffold.applyPending)
    }
    // Body and footer items take the column's full width.
    function stretch(column) {
        for (let i = 0; i < column.children.length; ++i) {
            const child = column.children[i]
            child.width = Qt.binding(() => column.width)
        }
    }
    function applyPending() {
        scheduled = false
        if (pending !== shown) shown = pending
    }

    Item {
        id: headerSlot
        objectName: "mobStepHeader"
        width: scaffold.width
        height: childrenRect.height
    }
    Item {
        id: bodyArea
        objectName: "mobStepBody"
        anchors.top: headerSlot.bottom
        anchors.bottom: footerBox.top
        width: scaffold.width
        clip: true

        Flickable {
            id: ownScroll
            objectName: "mobStepScroll"
            anchors.fill: parent
            visible: scaffold.bodyView === null
            contentWidth: width
            contentHeight: scaffold.padTop + bodyColumn.height + scaffold.padBottom
            boundsBehavior: Flickable.StopAtBounds
            flickableDirection: Flickable.VerticalFlick
            Column {
                id: bodyColumn
                x: scaffold.padLeft
                y: scaffold.padTop
                width: Math.max(0, ownScroll.width - scaffold.padLeft - scaffold.padRight)
                onChildrenChanged: scaffold.stretch(bodyColumn)
            }
        }
    }
    // A ready-made body takes the body's place.
    onBodyViewChanged: if (bodyView) { bodyView.parent = bodyArea; bodyView.anchors.fill = bodyArea; sync() }

    Connections {
        target: scaffold.scroller
        function onContentYChanged() { scaffold.sync() }
        function onContentHeightChanged() { scaffold.sync() }
        function onHeightChanged() { scaffold.sync() }
    }

    WsGlow {
        objectName: "mobFooterShadow"
        target: footerBox
        radius: 0
        shadow: ({ color: AppColors.footerShadow, dx: 0, dy: -6, blur: 16, spread: 0 })
        opacity: scaffold.shown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 160 } }
    }
    Rectangle {
        id: footerBox
        objectName: "mobStepFooter"
        anchors.bottom: parent.bottom
        width: scaffold.width
        height: 12 + footerColumn.height + MobUi.footerBottomPadding(scaffold.bottomInset)
        color: scaffold.footerColor
        Rectangle {
            objectName: "mobFooterDivider"
            width: parent.width
            height: 1
            color: scaffold.dividerColor
            opacity: scaffold.shown ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 160 } }
        }
        Column {
            id: footerColumn
            objectName: "mobStepFooterColumn"
            x: 24
            y: 12
            width: Math.max(0, footerBox.width - 48)
            onChildrenChanged: scaffold.stretch(footerColumn)
        }
    }
    Component.onCompleted: sync()
}
