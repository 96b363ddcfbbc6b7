pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.WorkspaceKit

// The frame of a workspace page: the top bar, the page background, a scrolling body centred and at most
// 1000 wide (padding 16 on a phone, 24 on a desktop, 40 above and below), the page head, and the page's
// main action shown once: in a bottom action bar below 720 wide (the head stacked), else in the head.
// It records the theme's brightness when it is built, so AppColors and WsUi agree.
//   identity (text): the signed-in e-mail for the top bar; barTitle (text): the top bar's narrow title;
//   backActive (bool): the top bar shows its back chip, which sends backTapped();
//   eyebrow, title, subtitle (text): the page head;
//   actionLabel, actionIcon (text): the main action; no label means the page offers none;
//   actionActive (bool): false shows the action disabled; a tap on it sends actionTapped();
//   actionName (text): objectName given to the action's button wherever it is shown;
//   spacing (number, 16): the gap between the body's children.
//   model, delegate (optional): a list below the body, drawn by the page's own scroller, so only the rows
//   in sight are made; a delegate places itself at bodyX, bodyWidth wide (WsCardRow does);
//   footer (items): below the list, stretched to the body's width like the body's children.
// Children go into the body column below the head and are stretched to its width.
// The page's own head is named "wsPageMainHead". Read-only: narrow (the phone layout is in use), flickable
// (the scrolling body, a ListView: the top of the page is at its originY; scrollTo(y) moves it), bodyX,
// bodyWidth and bodyShown.
Rectangle {
    id: page
    property string identity: ""
    property string barTitle: ""
    property bool backActive: false
    signal backTapped()
    property string eyebrow: ""
    property string title: ""
    property string subtitle: ""
    property string actionLabel: ""
    property string actionIcon: ""
    property bool actionActive: false
    signal actionTapped()
    property string actionName: "wsPageAction"
    property alias spacing: body.spacing
    default property alias content: body.data
    property alias model: flick.model
    property alias delegate: flick.delegate
    property alias footer: after.data
    readonly property bool narrow: WsPaint.isNarrow(width)
    readonly property bool hasAction: actionLabel !== ""
    // Whether anything of the body is shown (what follows it then keeps its distance).
    readonly property bool bodyShown: body.visibleChildren.length > 0
    readonly property alias flickable: flick
    readonly property alias bodyX: frame.x
    readonly property alias bodyWidth: frame.width
    color: AppColors.background

    Component.onCompleted: AppTheme.syncBrightness()

    PageBar {
        id: topBar
        look: WsBarLook {}
        width: parent.width
        identity: page.identity
        title: page.barTitle
        backShown: page.backActive
        onBackTapped: page.backTapped()
    }

    // The head and the body are the list's header, the footer items its footer: all of the page scrolls
    // as one, and a long list makes only the rows in sight.
    ListView {
        id: flick
        objectName: "wsPageBody"
        // Rows scrolled or filtered away wait in a pool for the next ones: making a row costs more than
        // giving it new values. A delegate hides itself while pooled (ListView.onPooled / onReused).
        reuseItems: true
        // Only the rows in sight: a keystroke that changes every row would otherwise make, lay out and
        // sync the rows of the default cache past the edge as well.
        cacheBuffer: 0
        // No current row: a list view gives its current row the focus, which would take the keys from a
        // search field in the head as the rows under it change. The view picks row 0 once it has rows
        // unless told otherwise with rows present, hence the resets (here and with the count below).
        currentIndex: -1
        onModelChanged: currentIndex = -1
        anchors.top: topBar.bottom
        anchors.bottom: actionBar.visible ? actionBar.top : parent.bottom
        width: parent.width
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        header: listHead.component
        // The page opens at its top and stays there while the head, the body and the rows arrive: the list
        // keeps its rows in place and shifts its own contentY, which would slide the top out of sight. Only
        // the reader's scrolling (or scrollTo) lets go of the top.
        property bool keepTop: true
        onMovementStarted: keepTop = false
        onOriginYChanged: holdTopLater()
        onCountChanged: {
            holdTopLater()
            if (currentIndex !== -1) currentIndex = -1
        }
        function holdTop() { if (keepTop) contentY = originY }
        // Once the events in hand are done, however many asked (the tooling cannot tell Qt.callLater is a method).
        function holdTopLater() { const later = Qt.callLater; later(flick.holdTop) }
        function scrollTo(y) { keepTop = false; contentY = y }
        footer: listFoot.component
    }
    ViewPart {
        id: listHead
        sourceComponent: Component {
            Item {
                width: flick.width
                height: frame.height + 40
                onHeightChanged: flick.holdTopLater()
            }
        }
    }
    ViewPart {
        id: listFoot
        sourceComponent: Component { Item { width: flick.width; height: after.height + 40 } }
    }

    Column {
        id: frame
        parent: flick.headerItem
        readonly property real pad: page.narrow ? 16 : 24
        width: Math.min(page.width - 2 * pad, 1000)
        x: (page.width - width) / 2
        y: 40
        spacing: 0

        WsPageHead {
            id: head
            objectName: "wsPageMainHead"
            width: parent.width
            eyebrow: page.eyebrow
            title: page.title
            subtitle: page.subtitle
            stacked: page.narrow
            action: page.hasAction && !page.narrow ? headButton : null
        }
        Item { width: 1; height: body.children.length > 0 ? 24 : 0 }
        Column {
            id: body
            width: parent.width
            spacing: 16
            onChildrenChanged: {
                for (let i = 0; i < children.length; ++i)
                    children[i].width = Qt.binding(() => body.width)
            }
        }
    }
    Column {
        id: after
        parent: flick.footerItem
        x: frame.x
        width: frame.width
        spacing: 0
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i)
                children[i].width = Qt.binding(() => after.width)
        }
    }

    WsActionBar {
        id: actionBar
        visible: page.hasAction && page.narrow
        width: parent.width
        anchors.bottom: parent.bottom
        button: barButton
    }

    VButton {
        id: headButton
        objectName: page.actionName
        visible: page.hasAction && !page.narrow
        look: WsLooks.primary
        text: page.actionLabel
        iconName: page.actionIcon
        active: page.actionActive
        onTapped: page.actionTapped()
    }
    VButton {
        id: barButton
        objectName: page.actionName
        visible: page.hasAction && page.narrow
        look: WsLooks.primaryLarge
        text: page.actionLabel
        iconName: page.actionIcon
        active: page.actionActive
        onTapped: page.actionTapped()
    }
}
