const colours = { pass: "rgb(0, 255, 0)", fail: "rgb(255, 0, 0)", fresh: "rgb(0, 0, 255)" };

export function mark(id, state) {
  document.getElementById(id).style.background = colours[state];
}
