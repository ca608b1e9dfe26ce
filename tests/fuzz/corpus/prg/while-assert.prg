int main() {
  int x, n;
  int i;
  x = 0;
  while (x < n) x++;
  if (*) assert(x == n); else ;
  for (i = 0, x = x + 1; i < 10; i++, x--) { skip; }
  if (x / 2 * 3 - -n >= 1) { x = (x + 1) * 2; } else { x--; }
  while (*) { }
  assert(i);
}
