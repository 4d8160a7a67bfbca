// The map grid: thin lines on every whole world unit (one map cell), drawn on a quad
// that covers the map. Lines keep about one pixel whatever the zoom. _Color is the
// line colour; between the lines nothing is drawn.
//! blend alpha
//! queue transparent
//! param _Color 1 1 1 0.5
#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_mvp;
out vec2 v_world;
out vec4 v_color;
void main() {
    gl_Position = u_mvp * vec4(a_position, 1.0);
    v_world = a_position.xy;  // batch vertices are in world space
    v_color = a_color;
}
#endif
#ifdef FRAGMENT
in vec2 v_world;
in vec4 v_color;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    vec2 distance = abs(fract(v_world - 0.5) - 0.5) / max(fwidth(v_world), vec2(1e-6));
    float line = 1.0 - min(min(distance.x, distance.y), 1.0);
    if (line <= 0.0) discard;
    fragColor = vec4(_Color.rgb, _Color.a * line) * v_color;
}
#endif
