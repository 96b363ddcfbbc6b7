import QtQuick
import Velmora

// A view's header or footer from a component bound to its file (`pragma ComponentBehavior: Bound`): on this Qt
// a ListView cannot make a bound component, so the view makes this part's own component, whose loader takes
// this part as its own and makes the bound one in the context it was declared in, as wide as the view.
//   ViewPart { id: head; sourceComponent: Component { Column { ... } } }   ListView { header: head.component }
ViewPartBase {
    readonly property Component component: Component {
        ViewPartLoader {
            width: ListView.view ? ListView.view.width : implicitWidth
        }
    }
}
